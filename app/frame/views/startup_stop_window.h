#pragma once
// The window that tells the user why the program could not start (no configuration, no server address),
// in the app's default look: the message, and "退出", which closes it. The program ends after it.
#include <QWidget>

#include "frame/theme/app_theme.h"

namespace vorlen::views {

class StartupStopWindow : public QWidget {
  Q_OBJECT
 public:
  // The user's look is not loaded yet: by default the app's default one.
  explicit StartupStopWindow(const QString& reason,
                             theme::AppTheme look = theme::themeFor({}, theme::systemBrightness()),
                             QWidget* parent = nullptr);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace vorlen::views
