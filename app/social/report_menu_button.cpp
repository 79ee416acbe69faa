/*
 * A button with a one-item menu, and the function that opens the report page from a given widget.
 * The menu's action starts a guarded task, which picks between two ways: a router location when
 * the context sits on the top page, or else an overlay page above the context. Once a page has
 * opened, the task lasts until it is gone, so callers can wait for it and then refresh.
 */
#include "social/report_menu_button.h"

#include <QMenu>

#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/state/state_scope.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/page_navigator.h"
#include "frame/views/popup_menu_theme.h"
#include "social/report_style.h"
#include "social/report_submit_page.h"
#include "social/social_parts.h"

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
    // target_ is read at the press and copied into the task, so setTarget() affects the next
    // report, not one already open.
    shell::startGuarded(QStringLiteral("ReportMenuButton.report"), this,
                        [this]() { return openReportSubmit(this, target_); });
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
  // Styled before sizeHint() is asked, since a style can change the menu's width.
  views::applyPopupMenuTheme(menu_, this);
  // Lines up the right edges: a 40 pixel button and a 120 pixel menu give x = -80.
  const QPoint below = mapToGlobal(QPoint(width() - menu_->sizeHint().width(), height()));
  menu_->popup(below);
}

namespace {

// Whether the context is on the routed page on top, with nothing pushed or opened over it.
bool onTopmostRoute(const QWidget* context) {
  if (views::ModalOverlay::of(context)) return false;
  router::Router* router = router::Router::of(context);
  QWidget* page = router ? router->currentPage() : nullptr;
  if (!page || !(page == context || page->isAncestorOf(context))) return false;
  views::PageNavigator* navigator = views::PageNavigator::of(context);
  // A depth of 1 still counts as nothing pushed.
  return !navigator || navigator->depth() <= 1;
}

}  // namespace

QCoro::Task<void> openReportSubmit(QWidget* context, UgcReportTarget target) {
  if (!context) co_return;
  if (onTopmostRoute(context)) {
    co_await pushAndWait(context, reportSubmitLocation(target));
    co_return;
  }
  state::StateContainer* container = state::StateScope::containerOf(context);
  // The page needs a container, so without one the task completes at once and nothing opens.
  if (!container) co_return;
  QPointer<QWidget> page(new ReportSubmitPage(*container, std::move(target)));
  if (!views::pushOverlayPage(context, page)) co_return;
  co_await untilGone(page);
}

}  // namespace vorlen::social
