#include "main_window.h"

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
  setGeometry(frame);
  registerPlugins(PluginRegistry::instance());
}

AppHostView* MainWindow::hostView() const {
  return qobject_cast<AppHostView*>(centralWidget());
}

}  // namespace vorlen::runner
