#include "startup_step.h"

namespace vorlen {

namespace startup_detail {

void logStepFailure(const QString& label, const std::exception_ptr& error) {
  appLog(QStringLiteral("⚠️ Startup failed: ") + label + QStringLiteral(" -> ") + errorText(error));
  const QString trace = stackTraceOf(error);
  if (!trace.isEmpty()) appLog(trace);
}

}  // namespace startup_detail

std::function<QCoro::Task<bool>()> completionOf(std::function<QCoro::Task<void>()> action) {
  return [action = std::move(action)]() -> QCoro::Task<bool> {
    return [](std::function<QCoro::Task<void>()> run) -> QCoro::Task<bool> {
      co_await run();
      co_return true;
    }(action);
  };
}

QCoro::Task<void> runPlatformStep(std::function<QCoro::Task<void>()> action, QString label,
                                  std::chrono::milliseconds limit) {
  co_await runStartupStep<bool>(limit, std::move(label), false, completionOf(std::move(action)));
}

}  // namespace vorlen
