#pragma once
// The "消息" tab: the notifications grouped into today and earlier, newest first. Pulling the list down
// at its top reloads it with the unread count; coming within 200 points of its end loads the next page
// (one at a time, with a placeholder meanwhile) until "没有更多通知"; unread tiles are marked read by a
// swipe or all at once from the bar above, which shows while anything is unread.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "records.h"

class QScrollArea;
class QVBoxLayout;

namespace vorlen::social {

class NotificationListView : public QWidget {
  Q_OBJECT
 public:
  explicit NotificationListView(state::StateContainer& container, QWidget* parent = nullptr);

  // Both holders reload; ends when both have.
  QCoro::Task<void> pullToRefresh();
  // The next page, unless one this view asked for is on its way or none may follow.
  QCoro::Task<void> loadMoreAction();
  bool viewLoadingMore() const { return viewLoadingMore_; }
  bool refreshing() const { return refreshing_; }
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void rebuildFooter();
  QWidget* markAllBar(qint64 unread);
  QWidget* groups(const std::vector<AppNotification>& list);
  QWidget* footer();
  void checkRemaining();
  void startPull();
  void guarded(const char* label, bool userAction, QCoro::Task<void> task);

  QPointer<state::StateContainer> container_;
  QVBoxLayout* layout_;
  QWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* footerHost_ = nullptr;
  QWidget* pullIndicator_ = nullptr;
  bool viewLoadingMore_ = false;
  bool refreshing_ = false;
  int pullWheel_ = 0;
  std::optional<int> dragStartY_;
};

}  // namespace vorlen::social
