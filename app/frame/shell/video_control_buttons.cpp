#include "frame/shell/video_control_buttons.h"

#include <QPainter>

#include "frame/shell/shell_style.h"

namespace vorlen::shell {

VideoStartButton::VideoStartButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

QSize VideoStartButton::sizeHint() const {
  const int extent = style::kStartIconSize + 2 * style::kStartButtonPadding;
  return {extent, extent};
}

void VideoStartButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor scrim(Qt::black);
  scrim.setAlphaF(style::kVideoScrimOpacity);
  painter.setPen(Qt::NoPen);
  painter.setBrush(scrim);
  painter.drawEllipse(QRectF(rect()));
  const QPoint iconAt((width() - style::kStartIconSize) / 2, (height() - style::kStartIconSize) / 2);
  painter.drawPixmap(iconAt, views::iconPixmap(views::AppIcon::play, style::kStartIconSize,
                                               style::kVideoGlyphColor, devicePixelRatioF()));
}

VideoGlyphButton::VideoGlyphButton(views::AppIcon icon, int size, QWidget* parent)
    : QAbstractButton(parent), glyph_(icon), size_(size) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(size, size);
}

void VideoGlyphButton::setGlyph(views::AppIcon glyph) {
  if (glyph_ == glyph) return;
  glyph_ = glyph;
  update();
}

void VideoGlyphButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, views::iconPixmap(glyph_, size_, style::kVideoGlyphColor, devicePixelRatioF()));
}

}  // namespace vorlen::shell
