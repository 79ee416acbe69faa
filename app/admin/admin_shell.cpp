#include "admin/admin_shell.h"

#include <QTimer>
#include <QVBoxLayout>

#include "admin/admin_gate_views.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/router/router.h"

namespace vorlen::admin {

AdminShell::AdminShell(state::StateContainer& container, QWidget* page, bool showHeader, QWidget* parent)
    : QWidget(parent), container_(container), page_(page), showHeader_(showHeader) {
  setObjectName(QStringLiteral("AdminShell"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (page_) {
    page_->setParent(this);
    page_->hide();
  }
  auto* status = container_.watch(app_state::adminStatusProvider, this);
  connect(status, &state::Subscription::changed, this, &AdminShell::rebuild);
  rebuild();
}

void AdminShell::rebuild() {
  const auto* status = container_.peek(app_state::adminStatusProvider);
  // A reload keeps the last answer, which may be another account's: only a settled answer counts.
  if (!status || status->isLoading()) {
    present(Showing::loading, adminLoadingView());
    return;
  }
  if (status->hasError()) {
    const errors::AppError::Ptr error = errors::AppError::from(status->error());
    if (error->code() == errors::AppErrorCode::unauthorized) {
      present(Showing::loading, adminLoadingView());
      if (!signInPending_) {
        signInPending_ = true;
        // After the frame, so the view tree is not changed while it is built; a shell gone by then
        // takes its timer with it.
        QTimer::singleShot(0, this, [this] {
          signInPending_ = false;
          if (auto* router = router::Router::of(this)) router->go(QStringLiteral("/phone-auth"));
        });
      }
      return;
    }
    state::StateContainer* c = &container_;
    present(Showing::failure,
            adminStatusErrorView(*error, [c] { c->invalidate(app_state::adminStatusProvider); }));
    return;
  }
  const AdminStatus* value = status->valueOrNull();
  if (!value || !value->isAdmin) {
    present(Showing::noPermission, adminNoPermissionView());
    return;
  }
  if (!page_) {
    present(Showing::page, adminScaffold(new QWidget, showHeader_));
    return;
  }
  QWidget* scaffold = adminScaffold(page_, showHeader_);
  page_->show();
  present(Showing::page, scaffold);
}

void AdminShell::present(Showing what, QWidget* content) {
  // The page is not the content's to delete: take it back before the content goes.
  if (what != Showing::page && page_ && page_->parentWidget() != this) {
    page_->hide();
    page_->setParent(this);
  }
  if (content_) {
    layout()->removeWidget(content_);
    content_->deleteLater();
  }
  showing_ = what;
  content_ = content;
  layout()->addWidget(content);
}

}  // namespace vorlen::admin
