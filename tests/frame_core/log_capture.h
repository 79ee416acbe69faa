#pragma once
// Collects the program's log lines for the life of the object.
#include <QStringList>

#include "frame/helpers/app_log.h"

namespace vorlen::test {

class LogCapture {
 public:
  LogCapture() {
    previous_ = setAppLogSink([this](const QString& line) { lines << line; });
  }
  ~LogCapture() { setAppLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  QStringList lines;

 private:
  AppLogSink previous_;
};

}  // namespace vorlen::test
