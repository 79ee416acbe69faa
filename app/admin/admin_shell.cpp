#include "admin/admin_shell.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/admin_style.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/router/router.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"

namespace vorlen::admin {

namespace {

// The state in the middle of the page, at a width its wrapped texts are laid out for.
QWidget* centred(QWidget* state) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding,
                             style::kPagePadding);
  state->setFixedWidth(style::kStateWidth);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(state);
  row->addStretch();
  column->addStretch();
  column->addLayout(row);
  column->addStretch();
  return box;
}

}  // namespace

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
    present(Showing::loading, new views::SkeletonRows(QStringLiteral("admin-shell-skeleton"),
                                                      QStringLiteral("admin-shell"), style::kSkeletonRows));
    return;
  }
  if (status->hasError()) {
    const errors::AppError::Ptr error = errors::AppError::from(status->error());
    if (error->code() == errors::AppErrorCode::unauthorized) {
      present(Showing::loading, new views::SkeletonRows(QStringLiteral("admin-shell-skeleton"),
                                                        QStringLiteral("admin-shell"), style::kSkeletonRows));
      if (!signInPending_) {
        signInPending_ = true;
        QTimer::singleShot(0, this, [this] {
          signInPending_ = false;
          if (auto* router = router::Router::of(this)) {
            router->go(QStringLiteral("/phone-auth"));
          }
        });
      }
      return;
    }
    auto* retry = new views::KitButton(style::kRetry, views::ButtonVariant::outline);
    retry->setObjectName(QStringLiteral("retry"));
    connect(retry, &QPushButton::clicked, this,
            [this] { container_.invalidate(app_state::adminStatusProvider); });
    present(Showing::failure,
            centred(new views::EmptyStateView(error->userMessage(), std::nullopt, nullptr, retry)));
    return;
  }
  const AdminStatus* value = status->valueOrNull();
  if (!value || !value->isAdmin) {
    present(Showing::noPermission,
            centred(new views::EmptyStateView(style::kNoPermissionTitle, style::kNoPermissionText)));
    return;
  }
  auto* scaffold = new QWidget;
  auto* column = new QVBoxLayout(scaffold);
  column->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding, 0);
  column->setSpacing(style::kHeaderGap);
  if (showHeader_) {
    auto* header =
        new views::ThemedLabel(style::kHeaderTitle, views::TextRole::foreground, views::TextSize::title18);
    header->setObjectName(QStringLiteral("header"));
    header->setWeight(600);
    column->addWidget(header);
  }
  if (page_) {
    column->addWidget(page_, 1);
    page_->show();
  }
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
