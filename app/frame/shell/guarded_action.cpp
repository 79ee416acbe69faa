/*
 * Runs UI actions so that their exceptions end in the app's error report instead of escaping.
 * runGuarded covers a plain call, startGuarded hands a coroutine to runDetached, and both paths
 * report through reportActionFailure.
 */
#include "frame/shell/guarded_action.h"

#include "frame/errors/app_error.h"

namespace vorlen::shell {

namespace {
QCoro::Task<void> runDetached(QString label, QPointer<QWidget> context,
                              std::function<QCoro::Task<void>()> action, errors::ErrorDisplayMode mode) {
  try {
    // The action lives in this frame: a lambda's captures must outlast its coroutine.
    auto running = action();
    co_await std::move(running);
  } catch (...) {
    reportActionFailure(label, context, std::current_exception(), mode);
  }
}
}  // namespace

void reportActionFailure(const QString& label, const QPointer<QWidget>& context, std::exception_ptr failure,
                         errors::ErrorDisplayMode mode) noexcept {
  try {
    errors::reportAppError(std::move(failure), std::nullopt, label, mode, context);
  } catch (...) {
    // Reporting itself failed: nothing more can be done here.
  }
}

void runGuarded(const QString& label, QWidget* context, const std::function<void()>& action,
                errors::ErrorDisplayMode mode) noexcept {
  // Taken before the action runs, which may delete the widget; the pointer then reads null.
  const QPointer<QWidget> guard(context);
  try {
    if (action) action();
  } catch (...) {
    reportActionFailure(label, guard, std::current_exception(), mode);
  }
}

void startGuarded(const QString& label, QWidget* context, std::function<QCoro::Task<void>()> action,
                  errors::ErrorDisplayMode mode) {
  if (!action) return;
  // The returned task is dropped: a QCoro task starts at once and keeps running without its
  // handle, on the arguments held in its frame.
  runDetached(label, QPointer<QWidget>(context), std::move(action), mode);
}

}  // namespace vorlen::shell
