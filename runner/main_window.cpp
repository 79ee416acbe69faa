/*
 * Builds the top-level window around an empty host view and puts off showing it until a child
 * widget arrives there, noticed by an event filter that removes itself after the first one.
 */
#include "main_window.h"

#include <QChildEvent>

#include "host/platform_plugins.h"
#include "plugin_registration.h"

namespace vorlen::runner {

AppHostView::AppHostView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppHostView"));
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Vorlen"));
  resize(kInitialWindowSize);
  auto* view = new AppHostView;
  const QRect frame = geometry();
  setCentralWidget(view);
  setMinimumSize(kMinimumWindowSize);
  // Restores the rectangle taken before the content and the minimum size were set, so the window
  // starts at the initial size.
  setGeometry(frame);
  registerPlugins(PluginRegistry::instance());
}

AppHostView* MainWindow::hostView() const {
  return qobject_cast<AppHostView*>(centralWidget());
}

void MainWindow::showWhenFilled() {
  AppHostView* view = hostView();
  // Without a host view no child event could come, and with a filled one it has already passed, so
  // both cases show at once.
  if (!view || !view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty()) {
    show();
    return;
  }
  view->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == hostView() && event->type() == QEvent::ChildAdded &&
      static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
    watched->removeEventFilter(this);
    // After the current work: the view is in its layout by then.
    QMetaObject::invokeMethod(this, &QWidget::show, Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace vorlen::runner
