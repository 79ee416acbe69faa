// Preloaded into a program started by bench_startup: once a widget of the class the bench names (or a
// widget inside one) has painted and the frame is through, it writes the monotonic time and the resident
// memory of that moment to the descriptor the bench passed, one line, and does nothing more.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <ctime>

namespace {

qint64 residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  }
  return -1;
}

class PaintProbe : public QObject {
 public:
  PaintProbe(int fd, QByteArray widgetClass) : fd_(fd), widgetClass_(std::move(widgetClass)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() && matches(watched)) {
      seen_ = true;
      // The paint and the flush of its frame end before the next turn of the event loop.
      QTimer::singleShot(0, this, [this] { report(); });
    }
    return false;
  }

 private:
  bool matches(QObject* object) const {
    for (; object; object = object->parent()) {
      if (object->inherits(widgetClass_.constData())) return true;
    }
    return false;
  }

  void report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const QByteArray line = QByteArray::number(qint64(now.tv_sec) * 1000000000 + now.tv_nsec) + ' ' +
                            QByteArray::number(residentKb()) + '\n';
    if (write(fd_, line.constData(), size_t(line.size())) != line.size()) return;
    close(fd_);
  }

  int fd_;
  QByteArray widgetClass_;
  bool seen_ = false;
};

void installProbe() {
  bool ok = false;
  const int fd = qEnvironmentVariableIntValue("VORLEN_PROBE_FD", &ok);
  const QByteArray widgetClass = qgetenv("VORLEN_PROBE_WIDGET");
  if (!ok || widgetClass.isEmpty()) return;
  auto* probe = new PaintProbe(fd, widgetClass);
  probe->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
