#include "error_sink.h"

#include <QDebug>
#include <QMutex>

namespace vorlen::richtext {

namespace {
QMutex sinkMutex;
SilentErrorSink& currentSink() {
  static SilentErrorSink sink;
  return sink;
}
}  // namespace

void setSilentErrorSink(SilentErrorSink sink) {
  QMutexLocker lock(&sinkMutex);
  currentSink() = std::move(sink);
}

void reportSilently(const QString& label, const QString& message) {
  SilentErrorSink sink;
  {
    QMutexLocker lock(&sinkMutex);
    sink = currentSink();
  }
  if (sink) {
    sink(label, message);
  } else {
    qDebug().noquote() << QStringLiteral("[AppError][%1] %2").arg(label, message);
  }
}

}  // namespace vorlen::richtext
