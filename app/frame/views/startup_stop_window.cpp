/*
 * Builds a stand-alone window with a dialog card that holds a reason and a quit button, and emits
 * closed() once it is really closed. All content sits inside a theme scope that carries the given
 * look, since the window may have no themed parent to take one from.
 */
#include "frame/views/startup_stop_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

StartupStopWindow::StartupStopWindow(const QString& reason, theme::AppTheme look, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("startup-stop-window"));
  setWindowTitle(QStringLiteral("Vorlen"));
  auto* scope = new theme::ThemeScope(std::move(look), this);
  scope->setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scope);
  auto* column = new QVBoxLayout(scope);
  column->setContentsMargins(style::kDialogWindowMargin, style::kDialogWindowMargin,
                             style::kDialogWindowMargin, style::kDialogWindowMargin);
  auto* message = new ThemedLabel(reason, TextRole::foreground, TextSize::body14);
  message->setObjectName(QStringLiteral("startup-stop-message"));
  message->setWordWrap(true);
  // Lets the user copy the reason, for example into a report.
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* quit = new KitButton(QStringLiteral("退出"), ButtonVariant::primary);
  quit->setObjectName(QStringLiteral("startup-stop-quit"));
  // The button goes through close(), so it and the window frame's own close control both end in
  // closeEvent and give the same signal.
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
  auto* card = new KitDialog(QStringLiteral("Vorlen 无法启动"), message, {quit});
  column->addWidget(card);
  setMinimumWidth(style::kDialogMaxWidth);
}

void StartupStopWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Checked after the base class has handled the event, so an ignored close emits nothing.
  if (event->isAccepted()) emit closed();
}

}  // namespace vorlen::views
