/*
 * Runs a grant call and presents a refusal, first through one process-wide handler and then, if
 * that declines, as a toast.
 */
#include "teacher/grant_refusal.h"

#include "frame/errors/error_views.h"

namespace vorlen::teacher {

namespace {
// A function-local static is built on first use, so a handler can be installed at any point of
// startup.
GrantRefusalHandler& handlerSlot() {
  static GrantRefusalHandler slot;
  return slot;
}
}  // namespace

void setGrantRefusalHandler(GrantRefusalHandler handler) {
  handlerSlot() = std::move(handler);
}

QCoro::Task<void> presentGrantRefusal(QPointer<QWidget> context, const GrantAccessResult& result) {
  // The copy stays in this frame, so installing another handler during the await does not destroy
  // the one running.
  if (const GrantRefusalHandler handler = handlerSlot()) {
    const bool handled = co_await handler(context, result);
    if (handled) co_return;
  }
  // The widget may have gone while the handler ran.
  if (!context) co_return;
  const QString message = result.errorMessage.value_or(QString()).trimmed();
  errors::showToastWhileShown(context, message.isEmpty() ? QStringLiteral("操作失败") : message);
}

QCoro::Task<bool> runGrant(QPointer<QWidget> context, GrantCall call, std::function<void()> settled) {
  std::exception_ptr failure;
  std::optional<GrantAccessResult> result;
  try {
    // The call lives in this frame: its captures outlast its coroutine.
    auto running = call();
    result = co_await std::move(running);
  } catch (...) {
    // Kept for later so that `settled` runs before the failure is passed on.
    failure = std::current_exception();
  }
  if (settled) settled();
  if (failure) std::rethrow_exception(failure);
  const GrantAccessResult answer = *result;
  if (answer.success) co_return true;
  co_await presentGrantRefusal(context, answer);
  co_return false;
}

}  // namespace vorlen::teacher
