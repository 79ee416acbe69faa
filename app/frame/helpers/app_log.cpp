#include "app_log.h"

#include <QDebug>

#include "runtime/errors.h"

namespace vorlen {

namespace {
AppLogSink& currentSink() {
  static AppLogSink sink;
  return sink;
}
}  // namespace

void appLog(const QString& line) {
  if (const AppLogSink& sink = currentSink()) {
    sink(line);
  } else {
    qInfo().noquote() << line;
  }
}

AppLogSink setAppLogSink(AppLogSink sink) {
  AppLogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

QString errorText(const std::exception_ptr& error) {
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const ProtocolError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

QString stackTraceOf(const std::exception_ptr& error) {
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const HasStackTrace& e) {
    return e.stackTrace();
  } catch (...) {
    return QString();
  }
}

}  // namespace vorlen
