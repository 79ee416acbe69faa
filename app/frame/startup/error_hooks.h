#pragma once
// The two global error handlers of the process; both feed the crash reporter and stay for the whole run.
#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace vorlen {

class ErrorHooks {
 public:
  using Record = std::function<void(const QString& error, const std::optional<QString>& stackTrace)>;

  // Installs the handlers (also for std::terminate); later calls replace the recorder.
  static void install(Record record);

  // An error out of an event handler (paint, layout, input): printed like the toolkit's default report
  // (in full for the first of the run, one line for later ones), then recorded.
  static void reportFrameworkError(const std::exception_ptr& error, const QString& context);

  // An error that no caller took (a detached task, a timer): recorded and counted as handled.
  static void reportUncaughtError(const std::exception_ptr& error);
};

}  // namespace vorlen
