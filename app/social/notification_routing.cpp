/*
 * Marks a tapped notification as read and then takes the user to the place its type calls for. The
 * marking needs just the container, while navigation and dialogs also need a visible view. The
 * parameters are taken by value because the coroutine can outlive the caller's copies.
 */
#include "social/notification_routing.h"

#include "frame/app_state/is_author.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "library/moderation_status_dialog.h"
#include "social/notification_time.h"

namespace vorlen::social {

namespace {

// A view that still exists can be hidden, itself or through a parent, and counts as not shown.
bool shown(const QPointer<QWidget>& view) {
  return view && view->isVisible();
}

void push(const QPointer<QWidget>& view, const QString& location) {
  if (auto* router = router::Router::of(view)) router->push(location);
}

}  // namespace

QCoro::Task<void> openNotification(QPointer<QWidget> view, QPointer<state::StateContainer> container,
                                   AppNotification notification) {
  if (!container) co_return;
  // Started without waiting for it, so the navigation is not held up by the marking. A
  // notification without an id skips this and is still routed.
  if (notification.id) container->notifier(app_state::notificationListProvider).markAsRead(*notification.id);
  if (!shown(view)) co_return;
  switch (notification.type) {
    case NotificationType::moderationResult:
      if (notification.relatedProductId) {
        co_await library::showModerationStatusDialog(view, *notification.relatedProductId);
      }
      break;
    case NotificationType::friendRequest:
      push(view, QStringLiteral("/friend-requests"));
      break;
    case NotificationType::accessRequest:
      push(view, QStringLiteral("/access-request-management"));
      break;
    case NotificationType::accessRequestReview:
      if (isApprovedReviewNotification(notification)) {
        // The new spectrum is the reader's: the reader side, on the spectra tab, with the accesses anew.
        container->notifier(app_state::isAuthorProvider).set(false);
        container->notifier(app_state::signedHomePageIndexProvider).set(1);
        container->invalidate(app_state::viewerClientProvider);
        if (auto* router = router::Router::of(view)) router->go(QStringLiteral("/"));
      } else {
        errors::showToastWhileShown(view, QStringLiteral("访问申请未通过"),
                                    QStringLiteral("该通知无需跳转预览页面"));
      }
      break;
    // There is no page to open for this type; marking it read is all.
    case NotificationType::becomeFriends:
      break;
  }
}

}  // namespace vorlen::social
