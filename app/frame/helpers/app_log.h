#pragma once
// The program's log lines: one text per line on the console, and a hook so tests can read them.
#include <QString>
#include <exception>
#include <functional>

namespace vorlen {

// Writes one log line (to the console through qInfo, or to the installed sink).
void appLog(const QString& line);

// Replaces the console for log lines; returns the previous sink. An empty sink means the console.
using AppLogSink = std::function<void(const QString&)>;
AppLogSink setAppLogSink(AppLogSink sink);

// An error that carries the stack trace of where it was raised.
class HasStackTrace {
 public:
  virtual ~HasStackTrace() = default;
  virtual QString stackTrace() const = 0;
};

// The stack trace an error carries, empty when it has none (C++ exceptions carry none by themselves).
QString stackTraceOf(const std::exception_ptr& error);

// The text of an error caught as an exception pointer ("Unknown error" for non-standard throws).
QString errorText(const std::exception_ptr& error);

}  // namespace vorlen
