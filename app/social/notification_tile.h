#pragma once
// One notification in the inbox: its type's icon (with the unread dot), title, body and time; a press
// opens it. An unread one is tinted and can be swiped from the end towards the start, which shows
// "标记已读" behind it and marks it read; the tile always springs back.
#include <QWidget>

#include "records.h"

class QPropertyAnimation;

namespace vorlen::social {

class NotificationTile : public QWidget {
  Q_OBJECT
 public:
  explicit NotificationTile(const AppNotification& notification, QWidget* parent = nullptr);

  const AppNotification& notification() const { return notification_; }
  bool swipeable() const { return !notification_.read; }
  // How far the face is moved towards the start now (0 at rest).
  int swipeOffset() const { return offset_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void tapped();
  // A swipe passed the threshold (unread tiles only).
  void swiped();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setOffset(int offset);
  void springBack();

  AppNotification notification_;
  QWidget* back_;
  QWidget* face_;
  QPropertyAnimation* spring_ = nullptr;
  int offset_ = 0;
  std::optional<QPoint> pressedAt_;
  bool swiping_ = false;
  bool dragged_ = false;
};

// The placeholder of a tile: a square, two bars and a short bar at the end.
QWidget* notificationSkeletonTile(const QString& key);

}  // namespace vorlen::social
