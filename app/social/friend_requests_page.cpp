/*
 * Shows the friend request list and redraws it from two watched sources: the request state and the
 * signed-in user's record. A change in either one throws the body away and builds it anew, so the
 * widgets hold nothing that must outlive a redraw. Which messages are open and which acceptances
 * are running lives in the request notifier; clicks go there and come back as a state change. The
 * page itself remembers only the position last toggled, to fade that message once after the
 * redraw.
 */
#include "social/friend_requests_page.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "frame/app_state/app_sources.h"
#include "frame/errors/error_views.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/back_header.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_view.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "social/social_style.h"
#include "social/social_widgets.h"
#include "teacher/user_display_name.h"

namespace vorlen::social {

using app_state::RequestState;
using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

QWidget* header(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("friend-requests-header"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(views::style::kHeaderPaddingX, 0, views::style::kHeaderPaddingX, 0);
  row->addWidget(new views::HeaderBackButton({}, bar));
  row->addStretch(1);
  bar->setFixedHeight(views::style::kHeaderHeight);
  return bar;
}

// Has no parent of its own; the layout it is added to takes it over.
QWidget* skeleton() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("friend-request-skeleton"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (int i = 0; i < style::kFriendSkeletonTiles; ++i) {
    column->addWidget(
        personSkeletonRow(QStringLiteral("friend-request-skeleton-tile-%1").arg(i), true, true));
  }
  column->addStretch(1);
  return box;
}

// Each step down to the picture may be missing, and a gap anywhere gives no avatar address.
std::optional<QString> avatarOf(const Box<User>& user) {
  if (!user || !user->userProfile || !user->userProfile->imageUrl) return std::nullopt;
  return user->userProfile->imageUrl->toString();
}

}  // namespace

// The user's record is watched too because the end of each tile depends on who is signed in. The
// subscriptions report changes only, so the last call draws the state that is already there.
FriendRequestsPage::FriendRequestsPage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("friend-requests-page"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  for (auto* sub : {container.watch(app_state::requestProvider, this),
                    container.watch(app_state::userRecordSourceProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

// Picks one view in a fixed order: error, skeleton, empty notice, list. Each early return leaves a
// complete body behind, already placed in the page's layout.
void FriendRequestsPage::rebuild() {
  if (!container_) return;
  const auto* state = container_->peek(app_state::requestProvider);
  const auto* user = container_->peek(app_state::userRecordSourceProvider);
  std::optional<Uuid> me;
  // Three things must hold before there is an id: the source has a state, the state has a value,
  // and the value holds a user.
  if (user && user->valueOrNull() && *user->valueOrNull()) me = (*user->valueOrNull())->id;
  if (body_) {
    layout_->removeWidget(body_);
    // Deletion waits for the event loop, since a redraw can start from a click on a button inside
    // this very body.
    body_->deleteLater();
  }
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  layout_->addWidget(body_);
  if (!state) return;
  // Tested before the value, so a state with an error shows the error view whatever else it
  // carries. This view comes without the header row, which is added only below.
  if (state->hasError()) {
    column->addWidget(new views::ErrorMessageView(state->error(), QString(), body_));
    return;
  }
  column->addWidget(header(body_));
  const RequestState* value = state->valueOrNull();
  // No value yet means loading and shows the skeleton; a value with an empty list is a finished
  // load and shows the notice below.
  if (!value) {
    column->addWidget(skeleton(), 1);
    return;
  }
  if (value->friendRequests.empty()) {
    auto* empty = new views::EmptyStateView(QStringLiteral("暂无新的好友请求"));
    empty->setObjectName(QStringLiteral("friend-requests-empty"));
    // With stretches of 1 above and 2 below, the notice sits a third of the way down the free
    // space.
    column->addStretch(1);
    column->addWidget(empty, 0, Qt::AlignCenter);
    column->addStretch(2);
    return;
  }
  auto* scroll = new QScrollArea(body_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("friend-request-list"));
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (int i = 0; i < int(value->friendRequests.size()); ++i) {
    if (i > 0) rows->addWidget(divider());
    // The index doubles as the key of the expanded state, so it must be the position in the
    // notifier's list, not a count of the rows or dividers on screen.
    rows->addWidget(tile(i, value->friendRequests[size_t(i)], *value, me));
  }
  // Takes up the spare height, so that a few requests stay at the top instead of spreading out.
  rows->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
}

// Builds one row: the sender, the message with its toggle, and an end widget that tells received
// requests from sent ones. The row has no parent until the caller adds it to the list.
QWidget* FriendRequestsPage::tile(int position, const FriendRequest& request, const RequestState& state,
                                  const std::optional<Uuid>& me) {
  auto* row = new PersonRow(avatarOf(request.sendBy),
                            teacher::userDisplayName(request.sendBy ? &*request.sendBy : nullptr));
  row->setObjectName(QStringLiteral("friend-request-tile-%1").arg(position));
  const bool expanded = state.expandedRequestIndexes.contains(position);
  auto* message = new ThemedLabel(request.message, TextRole::mutedForeground, TextSize::small12, row);
  message->setObjectName(QStringLiteral("friend-request-message"));
  if (expanded) {
    message->setWordWrap(true);
  } else {
    // One line, cut with an ellipsis at the width the row gives it.
    message->setText(message->fontMetrics().elidedText(request.message.simplified(), Qt::ElideRight, 360));
    message->setToolTip(request.message);
  }
  row->textColumn()->addWidget(message);
  // The text differs from the original when it was cut, but also when simplified() changed its
  // blanks. A short message with a line break therefore gets the toggle too, as opening it shows
  // the real layout.
  if (expanded || message->text() != request.message) {
    auto* toggle = new views::KitButton(expanded ? QStringLiteral("收起") : QStringLiteral("展开"),
                                        views::ButtonVariant::ghost, row);
    toggle->setObjectName(QStringLiteral("friend-request-toggle"));
    connect(toggle, &QPushButton::clicked, this, [this, position] {
      shell::runGuarded(QStringLiteral("FriendRequestsPage.toggle"), this, [this, position] {
        // Set before the notifier is called, because the redraw that the call brings about reads
        // it to find the message to fade.
        toggled_ = position;
        if (container_) container_->notifier(app_state::requestProvider).toggleExpanded(position);
      });
    });
    row->textColumn()->addWidget(toggle, 0, Qt::AlignLeft);
  }
  if (toggled_ == position) {
    // Cleared on first use, so later redraws for other reasons do not repeat the fade.
    toggled_.reset();
    // The message changes form in a short cross-fade.
    auto* fade = new QGraphicsOpacityEffect(message);
    message->setGraphicsEffect(fade);
    // The label is the parent, so a redraw in the middle of a fade takes the animation away with
    // the label.
    auto* animation = new QPropertyAnimation(fade, "opacity", message);
    animation->setDuration(style::kMessageFadeMs);
    animation->setStartValue(0.35);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Clearing the effect deletes it and lets the label paint directly again.
    connect(animation, &QAbstractAnimation::finished, message,
            [message] { message->setGraphicsEffect(nullptr); });
  }
  // Received requests are those addressed to the user. While the user is unknown, each request
  // falls to the other branch and shows the sent icon.
  if (me && request.sendToId == *me) {
    if (request.accepted) {
      auto* done = new ThemedLabel(QStringLiteral("已添加"), TextRole::mutedForeground, TextSize::body14);
      done->setObjectName(QStringLiteral("friend-request-accepted"));
      row->setEnd(done);
    } else {
      auto* accept = new BusyButton(QStringLiteral("同意"), views::ButtonVariant::secondary);
      accept->setObjectName(QStringLiteral("friend-request-accept"));
      // The busy look comes from the notifier's set of running acceptances, so it survives the
      // redraws during the call. A request without an id is never busy.
      accept->setBusy(request.id && state.acceptingSet.contains(*request.id));
      // The request is captured by value: the reference points into the state's list, which may
      // have been replaced by the time of the click.
      connect(accept, &QPushButton::clicked, this, [this, request] {
        // Guarded pointers, because the task can outlast both the page and the container. Without
        // a container the task ends before it sends anything.
        QPointer<QWidget> view(this);
        QPointer<state::StateContainer> c = container_;
        shell::startGuarded(
            QStringLiteral("FriendRequestsPage.accept"), this, [view, c, request]() -> QCoro::Task<void> {
              if (!c) co_return;
              auto toast = [view] {
                errors::showToastWhileShown(view, QStringLiteral("操作成功，已添加对方为好友"));
              };
              // The toast is handed over as a callback, so the notifier decides when it appears;
              // it does not depend on this page still being there.
              co_await c->notifier(app_state::requestProvider).acceptFriendRequest(request, std::move(toast));
            });
      });
      row->setEnd(accept);
    }
  } else {
    auto* sent = new views::IconView(views::AppIcon::chat, 18, views::IconRole::mutedForeground);
    sent->setObjectName(QStringLiteral("friend-request-sent"));
    sent->setToolTip(QStringLiteral("已发送"));
    row->setEnd(sent);
  }
  return row;
}

}  // namespace vorlen::social
