/*
 * Draws one notification as a face lying over a swipe background and tells a tap from a swipe to
 * the left. During a swipe offset_ holds how far the face has moved, and setOffset keeps the face
 * and the background's visibility in step with it. The tile does not change its read state itself:
 * it emits tapped or swiped and springs back, and its owner does the rest. Size questions go to
 * the face, as the tile has no layout of its own.
 */
#include "social/notification_tile.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/icon_view.h"
#include "frame/views/skeletons.h"
#include "frame/views/themed_label.h"
#include "social/notification_time.h"
#include "social/social_style.h"
#include "social/social_widgets.h"

namespace vorlen::social {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;

namespace {

views::AppIcon typeIcon(NotificationType type) {
  switch (type) {
    case NotificationType::moderationResult:
      return views::AppIcon::shield;
    case NotificationType::friendRequest:
      return views::AppIcon::user;
    case NotificationType::accessRequest:
      return views::AppIcon::ticket;
    case NotificationType::accessRequestReview:
      return views::AppIcon::check;
    case NotificationType::becomeFriends:
      break;
  }
  // Reached by becomeFriends, and by a value outside the enumeration.
  return views::AppIcon::chat;
}

// The face of a tile: the page's background, tinted while unread, so that it hides what lies behind it.
class TileFace : public QWidget {
 public:
  TileFace(bool unread, QWidget* parent) : QWidget(parent), unread_(unread) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& c = theme::ThemeScope::themeOf(this).colors;
    QPainter p(this);
    // The opaque fill comes first because the tint is translucent; alone it would let the swipe
    // background show through.
    p.fillRect(rect(), c.background);
    if (unread_) {
      QColor tint = c.muted;
      tint.setAlphaF(style::kUnreadTintOpacity);
      p.fillRect(rect(), tint);
    }
  }

 private:
  bool unread_;
};

// What a swipe uncovers: "标记已读" at the end side.
class SwipeBackground : public QWidget {
 public:
  explicit SwipeBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mark-read-swipe-background"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style::kTilePaddingX, 0, style::kTilePaddingX, 0);
    row->addStretch(1);
    auto* label = new ThemedLabel(QStringLiteral("标记已读"), TextRole::primary, TextSize::body14, this);
    label->setWeight(QFont::DemiBold);
    row->addWidget(label);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), theme::ThemeScope::themeOf(this).colors.muted);
  }
};

}  // namespace

NotificationTile::NotificationTile(const AppNotification& notification, QWidget* parent)
    : QWidget(parent), notification_(notification) {
  setObjectName(QStringLiteral("notification-") +
                (notification.id
                     ? QString::number(*notification.id)
                     : QString::number(qHash(QByteArray::fromStdString(notification.toJson().dump())))));
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without a layout of its own the tile must say through its policy that its height depends on
  // its width; otherwise the surrounding layout would not call heightForWidth, and wrapped titles
  // could be cut off.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  back_ = new SwipeBackground(this);
  back_->hide();
  face_ = new TileFace(!notification.read, this);

  auto* row = new QHBoxLayout(face_);
  row->setContentsMargins(style::kTilePaddingX, style::kTilePaddingY, style::kTilePaddingX,
                          style::kTilePaddingY);
  row->setSpacing(style::kTileGap);
  // The dot sits on the icon box's top right corner, a little beyond it.
  auto* iconArea = new QWidget(face_);
  iconArea->setFixedSize(style::kTypeIconBox + style::kUnreadDotOutset,
                         style::kTypeIconBox + style::kUnreadDotOutset);
  auto* icon = new views::IconView(typeIcon(notification.type), style::kTypeIconSize,
                                   views::IconRole::foreground, iconArea);
  icon->setObjectName(QStringLiteral("notification-type-icon"));
  // Centres the icon in its box: a box of 36 with an icon of 20 would leave 8 on each side. The
  // box starts lower by the outset, which leaves room above and to the right for the dot.
  const int inset = (style::kTypeIconBox - style::kTypeIconSize) / 2;
  icon->move(inset, style::kUnreadDotOutset + inset);
  if (!notification.read) {
    auto* dot = new UnreadDot(iconArea);
    dot->move(style::kTypeIconBox + style::kUnreadDotOutset - style::kUnreadDotSize, 0);
  }
  row->addWidget(iconArea, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* title = new ThemedLabel(notification.title, TextRole::foreground, TextSize::body14, face_);
  title->setObjectName(QStringLiteral("notification-title"));
  title->setWordWrap(true);
  title->setWeight(notification.read ? QFont::Normal : QFont::Medium);
  column->addWidget(title);
  const QString body = notification.body.value_or(QString()).trimmed();
  // A body that is missing or just whitespace gets no label, so no empty line is left under the
  // title.
  if (!body.isEmpty()) {
    auto* subtitle = new ThemedLabel(body, TextRole::mutedForeground, TextSize::small12, face_);
    subtitle->setObjectName(QStringLiteral("notification-body"));
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
  }
  row->addLayout(column, 1);
  auto* time = new ThemedLabel(formatNotificationTime(notification.createdAt), TextRole::mutedForeground,
                               TextSize::small12, face_);
  time->setObjectName(QStringLiteral("notification-time"));
  row->addWidget(time, 0, Qt::AlignTop);
}

int NotificationTile::heightForWidth(int width) const {
  return face_->layout()->totalHeightForWidth(width);
}

QSize NotificationTile::sizeHint() const {
  return face_->sizeHint();
}

QSize NotificationTile::minimumSizeHint() const {
  return face_->minimumSizeHint();
}

void NotificationTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  back_->setGeometry(rect());
  // The offset is applied here too, so a resize in the middle of a swipe does not snap the face
  // back.
  face_->setGeometry(-offset_, 0, width(), height());
}

// Movement to the right of the start gives a negative offset and is clamped to 0, so the face
// moves only to the left and by no more than the tile's width.
void NotificationTile::setOffset(int offset) {
  offset_ = std::clamp(offset, 0, width());
  back_->setVisible(offset_ > 0);
  face_->move(-offset_, 0);
}

void NotificationTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
  swiping_ = false;
  dragged_ = false;
  // A new press takes over from a return still in motion; otherwise the animation and the drag
  // would both move the face.
  if (spring_) spring_->stop();
  event->accept();
}

void NotificationTile::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedAt_) return;
  // A drag is no tap, also on a tile that cannot be swiped.
  if ((event->position().toPoint() - *pressedAt_).manhattanLength() > 8) dragged_ = true;
  if (!swipeable()) return;
  const int dx = pressedAt_->x() - event->position().toPoint().x();
  // Once begun, a swipe stays one until the release. Going 9 to the left and back to the start
  // leaves the offset at 0, yet the release is not taken as a tap.
  if (!swiping_ && dx > 8) swiping_ = true;
  if (swiping_) setOffset(dx);
}

void NotificationTile::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressedAt_ || event->button() != Qt::LeftButton) return;
  pressedAt_.reset();
  if (!swiping_) {
    if (!dragged_ && rect().contains(event->position().toPoint())) emit tapped();
    return;
  }
  swiping_ = false;
  // Read before springBack, which sets offset_ to 0.
  const bool passed = offset_ >= width() * style::kSwipeThreshold;
  // The dismissal is always refused: the tile comes back, marked read by then.
  springBack();
  // Emitted last, so the tile is already on its way back when the handler runs.
  if (passed) emit swiped();
}

// Slides the face home from wherever it stands. The animation is created once and reused, so its
// finished handler is connected once. That handler hides the background, which has to stay visible
// until the face covers it again.
void NotificationTile::springBack() {
  if (!spring_) {
    spring_ = new QPropertyAnimation(face_, "pos", this);
    spring_->setDuration(style::kSwipeSpringBackMs);
    spring_->setEasingCurve(QEasingCurve::OutCubic);
    connect(spring_, &QPropertyAnimation::finished, this, [this] { setOffset(0); });
  }
  spring_->stop();
  spring_->setStartValue(face_->pos());
  spring_->setEndValue(QPoint(0, 0));
  // The logical offset is 0 from the start of the return; the animation moves just the face's
  // position.
  offset_ = 0;
  spring_->start();
}

// Uses the margins, gap and icon box size of a real tile, so the rows keep their shape when the
// notifications replace them. The row has no parent; the layout it is added to takes it over.
QWidget* notificationSkeletonTile(const QString& key) {
  auto* row = new QWidget;
  row->setObjectName(key);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(style::kTilePaddingX, style::kTilePaddingY, style::kTilePaddingX,
                             style::kTilePaddingY);
  layout->setSpacing(style::kTileGap);
  layout->addWidget(new views::SkeletonBox(style::kTypeIconBox, style::kTypeIconBox), 0, Qt::AlignTop);
  auto* bars = new QVBoxLayout;
  bars->setSpacing(6);
  bars->addWidget(new views::SkeletonShape(std::nullopt, 12));
  bars->addWidget(new views::SkeletonBox(160, 10));
  layout->addLayout(bars, 1);
  layout->addWidget(new views::SkeletonBox(40, 10), 0, Qt::AlignTop);
  return row;
}

}  // namespace vorlen::social
