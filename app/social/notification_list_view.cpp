/*
 * Draws the list state held in the container and turns scrolling, wheel turns, taps and swipes
 * into calls on its holders. A change of the list or of the unread count runs rebuild, which
 * replaces the whole body and carries the scroll position over. Between rebuilds just the footer
 * and the refresh line change in place. The flags refreshing_ and viewLoadingMore_ live in the
 * view and not in the widgets, so a body built in the middle of a load still shows it. The scroll
 * bar's signal and the event filter on the viewport decide when a load starts.
 */
#include "social/notification_list_view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "frame/app_state/social_holders.h"
#include "frame/router/router.h"
#include "frame/shell/guarded_action.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "frame/views/views_style.h"
#include "social/notification_routing.h"
#include "social/notification_tile.h"
#include "social/notification_time.h"
#include "social/social_style.h"
#include "social/social_widgets.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

using List = std::vector<AppNotification>;

// Empties a layout of its direct widgets. Deleting a layout item does not delete the widget it
// wraps, so the widget is released separately, through deleteLater, once control is back in the
// event loop. Items of nested layouts are not followed.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
}

QWidget* initialSkeleton() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("notification-initial-skeleton"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, style::kTilePaddingY, 0, 0);
  column->setSpacing(0);
  auto* label = new QWidget;
  auto* labelRow = new QHBoxLayout(label);
  labelRow->setContentsMargins(style::kTilePaddingX, style::kSectionHeaderPaddingY, 0,
                               style::kSectionHeaderPaddingY);
  labelRow->addWidget(new views::SkeletonBox(48, 12));
  labelRow->addStretch(1);
  column->addWidget(label);
  for (int i = 0; i < style::kInitialSkeletonTiles; ++i) {
    // Dividers stand between tiles and not above the first: three tiles would get two dividers.
    if (i > 0) column->addWidget(divider());
    column->addWidget(
        notificationSkeletonTile(QStringLiteral("notification-initial-skeleton-tile-%1").arg(i)));
  }
  column->addStretch(1);
  return box;
}

QWidget* sectionHeader(NotificationDaySection section) {
  auto* label = new ThemedLabel(
      section == NotificationDaySection::today ? QStringLiteral("今天") : QStringLiteral("更早"),
      TextRole::mutedForeground, TextSize::small12);
  label->setObjectName(QStringLiteral("notification-section-header"));
  label->setWeight(QFont::DemiBold);
  label->setContentsMargins(style::kTilePaddingX, style::kSectionHeaderPaddingY, style::kTilePaddingX,
                            style::kSectionHeaderPaddingY);
  return label;
}

QWidget* loadMoreSkeleton() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("notification-load-more-skeleton"));
  auto* column = new QVBoxLayout(box);
  column->setSpacing(8);
  column->addWidget(new views::SkeletonBox(160, 10), 0, Qt::AlignHCenter);
  column->addWidget(new views::SkeletonBox(96, 10), 0, Qt::AlignHCenter);
  return box;
}

}  // namespace

NotificationListView::NotificationListView(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("notification-list"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // Both subscriptions lead to the same full rebuild, as the unread count decides whether the bar
  // above the list exists. The direct call after the loop draws the state that is already there.
  for (auto* sub : {container.watch(app_state::notificationListProvider, this),
                    container.watch(app_state::unreadNotificationCountProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { rebuild(); });
  }
  rebuild();
}

// Picks one of four bodies: nothing while the container has no entry for the list, the error, the
// skeleton while there is no value, or the list itself. An error is tested first, so it is shown
// even if a value were held beside it. The old body leaves the layout at once but is deleted
// later, since a rebuild can be set off from a signal of one of its own children.
void NotificationListView::rebuild() {
  if (!container_) return;
  const auto* list = container_->peek(app_state::notificationListProvider);
  const auto* unread = container_->peek(app_state::unreadNotificationCountProvider);
  // The scroll area stays across rebuilds, so the position does too.
  const int position = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  if (body_) {
    layout_->removeWidget(body_);
    body_->deleteLater();
  }
  if (!list) {
    body_ = nullptr;
    return;
  }
  if (list->hasError()) {
    scroll_ = nullptr;
    body_ = new views::ErrorMessageView(list->error(), QString(), this);
  } else if (!list->valueOrNull()) {
    scroll_ = nullptr;
    body_ = initialSkeleton();
  } else {
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A count that is missing, loading or failed is taken as zero, which leaves the bar out and
    // does not hold back the list.
    const qint64 count = unread && unread->valueOrNull() ? *unread->valueOrNull() : 0;
    if (count > 0) column->addWidget(markAllBar(count));
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("notification-scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("notification-content"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    pullIndicator_ =
        new ThemedLabel(QStringLiteral("正在刷新…"), TextRole::mutedForeground, TextSize::small12);
    pullIndicator_->setObjectName(QStringLiteral("notification-refreshing"));
    static_cast<QLabel*>(pullIndicator_)->setAlignment(Qt::AlignCenter);
    pullIndicator_->setContentsMargins(0, 8, 0, 8);
    // A refresh can change the list before it has ended, and that change lands here; the new line
    // must then start out visible.
    pullIndicator_->setVisible(refreshing_);
    inner->addWidget(pullIndicator_);
    const List& items = *list->valueOrNull();
    if (items.empty()) {
      auto* open = new views::KitButton(QStringLiteral("查看好友请求"), views::ButtonVariant::outline);
      open->setObjectName(QStringLiteral("notification-empty-friend-requests"));
      connect(open, &QPushButton::clicked, this, [this] {
        shell::runGuarded(QStringLiteral("NotificationListView.openFriendRequests"), this, [this] {
          if (auto* router = router::Router::of(this)) router->push(QStringLiteral("/friend-requests"));
        });
      });
      auto* empty = new views::EmptyStateView(
          QStringLiteral("暂无消息"), QStringLiteral("好友请求与系统通知会出现在这里"), nullptr, open);
      empty->setObjectName(QStringLiteral("notification-empty"));
      // The library's compact block in the middle of the tab.
      inner->addWidget(views::centredEmptyBlock(empty), 1);
      // An empty list has no footer, and the null makes rebuildFooter return early, so the end
      // text does not appear under the empty block.
      footerHost_ = nullptr;
    } else {
      inner->addWidget(groups(items));
      footerHost_ = new QWidget;
      footerHost_->setObjectName(QStringLiteral("notification-footer"));
      auto* footerLayout = new QVBoxLayout(footerHost_);
      footerLayout->setContentsMargins(0, 0, 0, 0);
      inner->addWidget(footerHost_);
      rebuildFooter();
      inner->addStretch(1);
    }
    scroll_->setWidget(content);
    // The filter sits on the viewport because that is where the scroll area receives wheel events.
    // Each new scroll area needs its own filter and its own connection to the scroll bar.
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkRemaining(); });
    column->addWidget(scroll_, 1);
    // Back to where the user was once the new content has its height.
    QPointer<QScrollArea> area(scroll_);
    // A scroll bar clamps its value to its range, and the range is still 0 before the new content
    // is laid out: a position of 500 set right here would end as 0. The queued call runs after
    // control returns to the event loop. The guarded pointer covers a further rebuild that deletes
    // this area first.
    QMetaObject::invokeMethod(
        this,
        [area, position] {
          if (area) area->verticalScrollBar()->setValue(position);
        },
        Qt::QueuedConnection);
  }
  // Also gives the body its parent, which the skeleton does not have until now.
  layout_->addWidget(body_);
}

QWidget* NotificationListView::markAllBar(qint64 unread) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("mark-all-read-bar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(style::kTilePaddingX, 8, style::kTilePaddingX, 8);
  row->addStretch(1);
  auto* button = new views::KitButton(QString(), views::ButtonVariant::outline, bar);
  button->setObjectName(QStringLiteral("mark-all-read"));
  auto* inside = new QHBoxLayout(button);
  inside->setContentsMargins(views::style::kButtonPaddingX, 0, views::style::kButtonPaddingX, 0);
  inside->setSpacing(8);
  auto* text =
      new ThemedLabel(QStringLiteral("全部标记已读"), TextRole::foreground, TextSize::body14, button);
  // Label and badge lie on top of the button; without this attribute they would be the widgets
  // under the mouse instead of the button.
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* badge = new CountBadge(unread, button);
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  inside->addWidget(text);
  inside->addWidget(badge);
  // A push button works out its size hint from its own text, which is empty here, and not from a
  // layout put inside it. The minimum therefore comes from the layout's hint, with the height
  // raised to the usual button height where it is smaller.
  button->setMinimumSize(inside->sizeHint().expandedTo(QSize(0, views::style::kButtonHeight)));
  connect(button, &QPushButton::clicked, this, [this] {
    shell::startGuarded(QStringLiteral("NotificationListView.markAllAsRead"), this,
                        [c = container_]() -> QCoro::Task<void> {
                          // The container is checked again when the action runs, as it may have
                          // gone since the bar was built.
                          if (c) co_await c->notifier(app_state::notificationListProvider).markAllAsRead();
                        });
  });
  row->addWidget(button);
  return bar;
}

// Builds the sections in the order groupNotificationsByDay returns them, each with a header, its
// tiles and a gap below. The handlers capture their own copy of the notification, because the list
// it came from can be replaced while the tile is still on screen.
QWidget* NotificationListView::groups(const List& list) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const NotificationDayGroup& group : groupNotificationsByDay(list)) {
    column->addWidget(sectionHeader(group.section));
    bool first = true;
    for (const AppNotification& n : group.notifications) {
      if (!first) column->addWidget(divider());
      first = false;
      auto* tile = new NotificationTile(n, box);
      connect(tile, &NotificationTile::tapped, this, [this, n] {
        QPointer<QWidget> view(this);
        QPointer<state::StateContainer> c = container_;
        shell::startGuarded(QStringLiteral("NotificationListView.open"), this,
                            [view, c, n]() { return openNotification(view, c, n); });
      });
      connect(tile, &NotificationTile::swiped, this, [this, n] {
        // A notification without an id cannot be named to the holder, and one already read needs
        // no call.
        if (!n.id || n.read) return;
        const qint64 id = *n.id;
        shell::startGuarded(QStringLiteral("NotificationListView.swipe"), this,
                            [c = container_, id]() -> QCoro::Task<void> {
                              if (c) co_await c->notifier(app_state::notificationListProvider).markAsRead(id);
                            });
      });
      column->addWidget(tile);
    }
    column->addSpacing(style::kGroupGap);
  }
  return box;
}

// Swaps the footer's single child without touching the tiles, so starting or ending a page load
// does not rebuild the list. A load of this view comes first, then the question whether more pages
// may follow. The empty gap and the end text both use kFooterHeight, the text as its minimum.
void NotificationListView::rebuildFooter() {
  if (!footerHost_ || !container_) return;
  clearLayout(footerHost_->layout());
  const bool more = container_->notifier(app_state::notificationListProvider).hasMore();
  if (viewLoadingMore_) {
    footerHost_->layout()->addWidget(loadMoreSkeleton());
  } else if (more) {
    auto* gap = new QWidget;
    gap->setFixedHeight(style::kFooterHeight);
    footerHost_->layout()->addWidget(gap);
  } else {
    auto* end = new ThemedLabel(QStringLiteral("没有更多通知"), TextRole::mutedForeground, TextSize::small12);
    end->setObjectName(QStringLiteral("notification-end"));
    end->setAlignment(Qt::AlignCenter);
    end->setMinimumHeight(style::kFooterHeight);
    footerHost_->layout()->addWidget(end);
  }
}

// Runs on each move of the scroll bar and on a downward turn of the wheel. The distance left is
// the maximum less the value: with a maximum of 1000 and a value of 900, 100 remain. A list
// shorter than the viewport has a maximum of 0, so nothing remains and the next page is asked for
// at once. Failures stay silent, since the user did not ask for this load.
void NotificationListView::checkRemaining() {
  if (!scroll_ || viewLoadingMore_) return;
  const QScrollBar* bar = scroll_->verticalScrollBar();
  const int remaining = std::max(bar->maximum() - bar->value(), 0);
  if (remaining > style::kLoadMoreExtent) return;
  shell::startGuarded(
      QStringLiteral("NotificationListView.loadMore"), this, [this]() { return loadMoreAction(); },
      errors::ErrorDisplayMode::silent);
}

QCoro::Task<void> NotificationListView::loadMoreAction() {
  if (viewLoadingMore_ || !container_) co_return;
  auto& list = container_->notifier(app_state::notificationListProvider);
  // The holder may also be loading a page that someone else asked for; this view then neither
  // starts a second one nor shows its placeholder.
  if (!list.hasMore() || list.loadingMore()) co_return;
  QPointer<NotificationListView> self(this);
  // Set before the first suspension, so scroll events that arrive during the load stop at this
  // flag.
  viewLoadingMore_ = true;
  rebuildFooter();
  std::exception_ptr failure;
  try {
    co_await list.loadMore();
  } catch (...) {
    // The failure is kept until the footer is back to normal and then thrown on to the guard that
    // started the action. The view may have been destroyed during the wait, so its members are
    // touched only if self still holds.
    failure = std::current_exception();
  }
  if (self) {
    viewLoadingMore_ = false;
    rebuildFooter();
  }
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> NotificationListView::pullToRefresh() {
  if (!container_) co_return;
  QPointer<NotificationListView> self(this);
  refreshing_ = true;
  if (pullIndicator_) pullIndicator_->show();
  // Both tasks start when called, before either is awaited, so the two reloads overlap and the
  // wait is about as long as the slower one.
  auto list = container_->notifier(app_state::notificationListProvider).refresh();
  auto count = container_->notifier(app_state::unreadNotificationCountProvider).refresh();
  co_await std::move(list);
  co_await std::move(count);
  if (!self) co_return;
  refreshing_ = false;
  if (pullIndicator_) pullIndicator_->hide();
}

void NotificationListView::startPull() {
  // Pulling again during a reload has no effect.
  if (refreshing_) return;
  shell::startGuarded(
      QStringLiteral("NotificationListView.refresh"), this, [this]() { return pullToRefresh(); },
      errors::ErrorDisplayMode::silent);
}

// Watches the viewport without consuming anything: each event is handed on to the base class, so
// normal scrolling goes on. Both gestures count only while the bar stands at its minimum.
bool NotificationListView::eventFilter(QObject* watched, QEvent* event) {
  if (!scroll_ || watched != scroll_->viewport()) return QWidget::eventFilter(watched, event);
  const QScrollBar* bar = scroll_->verticalScrollBar();
  switch (event->type()) {
    case QEvent::Wheel: {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (delta > 0 && bar->value() == bar->minimum()) {
        // Pulling on at the top: a notch and a half of the wheel reloads.
        pullWheel_ += delta;
        if (pullWheel_ >= 180) {
          pullWheel_ = 0;
          startPull();
        }
      } else {
        pullWheel_ = 0;
        // A list too short to scroll never changes its bar's value, so the wheel has to ask for
        // the next page here.
        if (delta < 0) checkRemaining();
      }
      break;
    }
    case QEvent::MouseButtonPress:
      dragStartY_ = static_cast<QMouseEvent*>(event)->position().toPoint().y();
      break;
    case QEvent::MouseMove:
      if (dragStartY_ && bar->value() == bar->minimum() &&
          static_cast<QMouseEvent*>(event)->position().toPoint().y() - *dragStartY_ >= style::kPullDistance) {
        // Forgetting the start point limits one drag to one reload; the next needs a new press.
        dragStartY_.reset();
        startPull();
      }
      break;
    case QEvent::MouseButtonRelease:
      dragStartY_.reset();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vorlen::social
