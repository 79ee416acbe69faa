#include "startup_stop.h"

#include <QGuiApplication>
#include <QTimer>

#include "frame/views/startup_stop_window.h"

namespace vorlen {

void showStartupStop(const QString& reason, std::function<void()> closed) {
  // The window closing must not end the program before `closed` has said how.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  const QString platform = QGuiApplication::platformName();
  if (platform == u"offscreen" || platform == u"minimal") {
    QTimer::singleShot(0, qApp, std::move(closed));
    return;
  }
  auto* window = new views::StartupStopWindow(reason);
  window->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(window, &views::StartupStopWindow::closed, qApp, std::move(closed));
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace vorlen
