#include "teacher/access_request_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "client/endpoints.h"
#include "frame/app_state/social_holders.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/user_avatar.h"
#include "teacher/grant_refusal.h"
#include "teacher/teacher_page_header.h"
#include "teacher/teacher_style.h"
#include "teacher/user_display_name.h"

namespace vorlen::teacher {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

const User* requesterOf(const SpectrumAccessRequest& r) {
  return r.viewer && r.viewer->user ? &*r.viewer->user : nullptr;
}

QString productNameOf(const SpectrumAccessRequest& r) {
  if (r.spectrumProduct && !r.spectrumProduct->name.trimmed().isEmpty())
    return r.spectrumProduct->name.trimmed();
  return QStringLiteral("题谱 #%1").arg(r.spectrumProductId);
}

}  // namespace

QString accessRequestStatusText(AccessRequestStatus status) {
  switch (status) {
    case AccessRequestStatus::pending:
      return QStringLiteral("待处理");
    case AccessRequestStatus::approved:
      return QStringLiteral("已同意");
    case AccessRequestStatus::rejected:
      break;
  }
  return QStringLiteral("已拒绝");
}

AccessRequestManagementPage::AccessRequestManagementPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("access-request-page"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(teacherPageHeader(QStringLiteral("访问申请"), this));
  connect(container.watch(app_state::requestProvider, this), &state::Subscription::changed, this,
          [this] { rebuild(); });
  rebuild();
  // What the page shows is the server's current list, not only what the live events brought.
  shell::startGuarded(
      QStringLiteral("AccessRequestPage.refresh"), this,
      [c = container_]() -> QCoro::Task<void> {
        if (c && c->read(app_state::requestProvider).valueOrNull())
          co_await c->notifier(app_state::requestProvider).refreshAccessRequests();
      },
      errors::ErrorDisplayMode::silent);
}

void AccessRequestManagementPage::rebuild() {
  if (!container_) return;
  if (body_) {
    layout_->removeWidget(body_);
    body_->deleteLater();
    body_ = nullptr;
  }
  const auto* state = container_->peek(app_state::requestProvider);
  if (!state) return;
  if (state->hasError() && !state->valueOrNull()) {
    body_ = new views::ErrorMessageView(state->error(), QString(), this);
  } else if (!state->valueOrNull()) {
    body_ = new views::SkeletonRows(QStringLiteral("access-request-skeleton"),
                                    QStringLiteral("access-request-skeleton"), 4, 12,
                                    QMargins(16, 16, 16, 16), this);
  } else if (state->valueOrNull()->accessRequests.empty()) {
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    auto* empty = new views::EmptyStateView(QStringLiteral("暂无访问申请"),
                                            QStringLiteral("读者申请访问你的题谱后会出现在这里"));
    empty->setObjectName(QStringLiteral("access-request-empty"));
    column->addStretch(1);
    column->addWidget(empty, 0, Qt::AlignCenter);
    column->addStretch(2);
  } else {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("access-request-list"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding,
                               style::kPagePadding);
    column->setSpacing(style::kRowGap);
    for (const SpectrumAccessRequest& r : state->valueOrNull()->accessRequests) column->addWidget(row(r));
    column->addStretch(1);
    scroll->setWidget(list);
    body_ = scroll;
  }
  layout_->addWidget(body_, 1);
}

QWidget* AccessRequestManagementPage::row(const SpectrumAccessRequest& r) {
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("access-request-%1").arg(r.id.value_or(0)));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kRowGap);
  const User* requester = requesterOf(r);
  std::optional<QString> avatar;
  if (requester && requester->userProfile && requester->userProfile->imageUrl)
    avatar = requester->userProfile->imageUrl->toString();
  row->addWidget(new views::UserAvatar(avatar, style::kAvatarSize, card), 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  auto* who = new ThemedLabel(
      userDisplayName(requester) + QStringLiteral(" 申请访问「") + productNameOf(r) + QStringLiteral("」"),
      TextRole::foreground, TextSize::body14, card);
  who->setObjectName(QStringLiteral("access-request-title"));
  who->setWordWrap(true);
  text->addWidget(who);
  if (r.message && !r.message->trimmed().isEmpty()) {
    auto* message = new ThemedLabel(r.message->trimmed(), TextRole::mutedForeground, TextSize::small12, card);
    message->setWordWrap(true);
    text->addWidget(message);
  }
  auto* when =
      new ThemedLabel(r.requestedAt.toQDateTime().toLocalTime().toString(QStringLiteral("yyyy/M/d HH:mm")),
                      TextRole::mutedForeground, TextSize::small12, card);
  text->addWidget(when);
  row->addLayout(text, 1);
  if (r.status != AccessRequestStatus::pending || !r.id) {
    auto* status = new ThemedLabel(
        accessRequestStatusText(r.status),
        r.status == AccessRequestStatus::approved ? TextRole::primary : TextRole::mutedForeground,
        TextSize::body14, card);
    status->setObjectName(QStringLiteral("access-request-status"));
    row->addWidget(status, 0, Qt::AlignVCenter);
    return card;
  }
  const qint64 id = *r.id;
  const bool busy = reviewing_.contains(id);
  auto* reject = new views::KitButton(QStringLiteral("拒绝"), views::ButtonVariant::outline, card);
  reject->setObjectName(QStringLiteral("access-request-reject"));
  auto* approve = new views::KitButton(busy ? QStringLiteral("处理中…") : QStringLiteral("同意"),
                                       views::ButtonVariant::primary, card);
  approve->setObjectName(QStringLiteral("access-request-approve"));
  reject->setEnabled(!busy);
  approve->setEnabled(!busy);
  for (auto [button, approved] : {std::pair{approve, true}, std::pair{reject, false}}) {
    connect(button, &QPushButton::clicked, this, [this, id, approved] {
      shell::startGuarded(QStringLiteral("AccessRequestPage.review"), this,
                          [this, id, approved]() { return review(id, approved); });
    });
  }
  row->addWidget(reject, 0, Qt::AlignVCenter);
  row->addWidget(approve, 0, Qt::AlignVCenter);
  return card;
}

QCoro::Task<void> AccessRequestManagementPage::review(qint64 requestId, bool approved) {
  if (!container_ || reviewing_.contains(requestId)) co_return;
  QPointer<AccessRequestManagementPage> self(this);
  QPointer<state::StateContainer> container = container_;
  reviewing_.insert(requestId);
  rebuild();
  ApiClient* client = &container->read(app_state::serverAccessProvider).requireClient();
  auto call = [client, requestId, approved] {
    return client->endpoints().spectrumAccess.reviewAccessRequest(requestId, approved);
  };
  auto settled = [self, requestId] {
    if (!self) return;
    self->reviewing_.remove(requestId);
    self->rebuild();
  };
  const bool done = co_await runGrant(self.data(), std::move(call), std::move(settled));
  if (done && self) {
    errors::showToastWhileShown(
        self, approved ? QStringLiteral("已同意访问申请") : QStringLiteral("已拒绝访问申请"));
  }
  // Reviewed or refused, the list is the server's again.
  if (container) co_await container->notifier(app_state::requestProvider).refreshAccessRequests();
}

}  // namespace vorlen::teacher
