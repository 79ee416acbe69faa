/*
 * Paints a splitter handle as a thin line with a rounded thumb centred on it, for both
 * orientations. The hover state is not stored: painting asks underMouse(), and the enter and leave
 * handlers only request a repaint.
 */
#include "frame/views/thumb_split_handle.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"

namespace vorlen::views {

ThumbSplitHandle::ThumbSplitHandle(Qt::Orientation orientation, QSplitter* parent, int thumbLength)
    : QSplitterHandle(orientation, parent), thumbLength_(thumbLength) {}

void ThumbSplitHandle::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(theme.colors.border, 1));
  // A horizontal splitter sets its regions side by side, so its handle is a vertical bar and the
  // line runs from top to bottom.
  const bool across = orientation() == Qt::Horizontal;
  const qreal middle = (across ? width() : height()) / 2.0;
  const qreal length = thumbLength_;
  QRectF thumb;
  if (across) {
    p.drawLine(QPointF(middle, 0), QPointF(middle, height()));
    // The thumb is 5 px thick, so 2.5 to each side of the line. In a handle 9 wide and 100 high
    // with a thumb length of 24, middle is 4.5 and the thumb starts at (2, 38).
    thumb = QRectF(middle - 2.5, (height() - length) / 2, 5, length);
  } else {
    p.drawLine(QPointF(0, middle), QPointF(width(), middle));
    thumb = QRectF((width() - length) / 2, middle - 2.5, length, 5);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(underMouse() ? theme.colors.mutedForeground : theme.colors.border);
  p.drawRoundedRect(thumb, 2.5, 2.5);
}

void ThumbSplitHandle::enterEvent(QEnterEvent* event) {
  QSplitterHandle::enterEvent(event);
  // Without this repaint the thumb would keep its old colour when the pointer enters.
  update();
}

void ThumbSplitHandle::leaveEvent(QEvent* event) {
  QSplitterHandle::leaveEvent(event);
  update();
}

}  // namespace vorlen::views
