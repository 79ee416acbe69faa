#include "error_hooks.h"

#include <QDebug>
#include <cstdlib>

#include "frame/helpers/app_log.h"

namespace vorlen {

namespace {

struct HookState {
  ErrorHooks::Record record;
  int frameworkErrors = 0;
  std::terminate_handler previousTerminate = nullptr;
};

HookState& state() {
  static HookState s;
  return s;
}

void recordError(const std::exception_ptr& error) {
  if (!state().record) return;
  const QString trace = stackTraceOf(error);
  state().record(errorText(error), trace.isEmpty() ? std::nullopt : std::optional<QString>(trace));
}

[[noreturn]] void onTerminate() {
  // Writing the crash file is synchronous, so it is on disk before the process ends.
  if (const std::exception_ptr error = std::current_exception()) recordError(error);
  std::abort();
}

}  // namespace

void ErrorHooks::install(Record record) {
  state().record = std::move(record);
  if (!state().previousTerminate) state().previousTerminate = std::set_terminate(onTerminate);
}

void ErrorHooks::reportFrameworkError(const std::exception_ptr& error, const QString& context) {
  const QString text = errorText(error);
  if (state().frameworkErrors++ == 0) {
    const QString trace = stackTraceOf(error);
    qWarning().noquote() << QStringLiteral(
                                "══╡ EXCEPTION CAUGHT BY THE TOOLKIT ╞══\n"
                                "The following error was thrown while %1:\n%2%3\n"
                                "════════════════════════════════════════")
                                .arg(context, text,
                                     trace.isEmpty() ? QString() : QStringLiteral("\n") + trace);
  } else {
    qWarning().noquote() << QStringLiteral("Another exception was thrown: ") + text;
  }
  recordError(error);
}

void ErrorHooks::reportUncaughtError(const std::exception_ptr& error) {
  recordError(error);
}

}  // namespace vorlen
