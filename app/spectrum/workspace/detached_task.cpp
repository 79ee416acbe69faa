/*
 * Runs a coroutine nobody awaits inside a wrapper coroutine that catches what it throws.
 */
#include "spectrum/workspace/detached_task.h"

#include "frame/errors/app_error.h"

namespace vorlen::workspace {

void launchDetached(QPointer<QWidget> context, std::function<QCoro::Task<void>()> start, const char* where) {
  // The lambda captures nothing: its parameters live in the coroutine's frame, which keeps start
  // and its captures alive until the task ends.
  [](QPointer<QWidget> context, std::function<QCoro::Task<void>()> start, QString where) -> QCoro::Task<> {
    try {
      auto running = start();
      co_await std::move(running);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, where, errors::ErrorDisplayMode::silent,
                             context);
    }
  }(std::move(context), std::move(start), QString::fromLatin1(where));
}

}  // namespace vorlen::workspace
