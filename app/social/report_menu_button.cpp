#include "social/report_menu_button.h"

#include <QMenu>

#include "frame/router/router.h"
#include "frame/views/popup_menu_theme.h"
#include "social/report_style.h"

namespace vorlen::social {

ReportMenuButton::ReportMenuButton(UgcReportTarget target, const QString& buttonLabel,
                                   const QString& itemLabel, QWidget* parent)
    : IconButton(views::AppIcon::more, style::kReportIconSize, views::IconRole::foreground, parent),
      target_(std::move(target)),
      menu_(new QMenu(this)) {
  setObjectName(QStringLiteral("report-menu-button"));
  setToolTip(buttonLabel);
  setAccessibleName(buttonLabel);
  menu_->setObjectName(QStringLiteral("report-menu"));
  // A press on the button while the menu is open only closes the menu.
  menu_->setAttribute(Qt::WA_NoMouseReplay);
  report_ = menu_->addAction(itemLabel);
  report_->setObjectName(QStringLiteral("report-menu-item"));
  report_->setToolTip(QStringLiteral("举报不良信息"));
  report_->setStatusTip(QStringLiteral("举报不良信息"));
  connect(report_, &QAction::triggered, this, [this] {
    menu_->hide();
    openReportSubmit(this, target_);
  });
  connect(this, &QToolButton::clicked, this, &ReportMenuButton::toggleMenu);
}

ReportMenuButton::~ReportMenuButton() = default;

QMenu* ReportMenuButton::openMenu() const {
  return menu_->isVisible() ? menu_ : nullptr;
}

void ReportMenuButton::toggleMenu() {
  if (menu_->isVisible()) {
    menu_->hide();
    return;
  }
  views::applyPopupMenuTheme(menu_, this);
  const QPoint below = mapToGlobal(QPoint(width() - menu_->sizeHint().width(), height()));
  menu_->popup(below);
}

void openReportSubmit(QWidget* context, const UgcReportTarget& target) {
  if (auto* router = router::Router::of(context)) router->push(reportSubmitLocation(target));
}

}  // namespace vorlen::social
