/*
 * Draws a horizontal slider for a fraction from 0 to 1 and turns left-button presses and drags
 * into moved signals. The mouse handlers do not change value_: the thumb follows only when the
 * receiver passes a position back through setValue. Painting and valueAt inset the track by the
 * same thumb radius, and must keep doing so for the thumb to land under the pointer.
 */
#include "frame/shell/seek_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "frame/shell/shell_style.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::shell {

namespace {
// NaN, as from 0.0 / 0.0, needs its own case: std::clamp would pass it through, and since NaN
// differs from itself, setValue would repaint on every call.
double clampUnit(double value) {
  return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}
}  // namespace

SeekSlider::SeekSlider(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("seek-slider"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void SeekSlider::setValue(double value) {
  const double clamped = clampUnit(value);
  if (clamped == value_) return;
  value_ = clamped;
  update();
}

// The inverse of the thumb position in paintEvent. With a radius of 6 and a width of 112, the span
// is 100: x = 56 gives 0.5, and x = 2 gives -0.04, clamped to 0.
double SeekSlider::valueAt(double x) const {
  const double inset = style::kSliderThumbRadius;
  const double span = width() - 2 * inset;
  // Too narrow for a track: avoids dividing by zero or a negative span.
  if (span <= 0) return 0;
  return clampUnit((x - inset) / span);
}

QSize SeekSlider::sizeHint() const {
  // Twice the thumb's diameter, rounded up so that a fractional radius loses no room.
  const int extent = int(std::ceil(4 * style::kSliderThumbRadius));
  return {10 * extent, extent};
}

QSize SeekSlider::minimumSizeHint() const {
  const int extent = int(std::ceil(4 * style::kSliderThumbRadius));
  return {extent, extent};
}

void SeekSlider::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(style::kSliderDisabledOpacity);
  const double inset = style::kSliderThumbRadius;
  const double span = std::max(0.0, width() - 2 * inset);
  const double centreY = height() / 2.0;
  const QRectF track(inset, centreY - style::kSliderTrackHeight / 2, span, style::kSliderTrackHeight);
  QColor inactive = style::kVideoGlyphColor;
  inactive.setAlphaF(style::kSliderInactiveOpacity);
  painter.fillRect(track, inactive);
  const double thumbX = inset + span * value_;
  painter.fillRect(QRectF(track.left(), track.top(), thumbX - inset, track.height()), theme.colors.primary);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme.colors.primary);
  painter.drawEllipse(QPointF(thumbX, centreY), style::kSliderThumbRadius, style::kSliderThumbRadius);
}

void SeekSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  emit moved(valueAt(event->position().x()));
}

void SeekSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  // Qt keeps sending moves to the pressed widget when the pointer leaves it; valueAt clamps those
  // to 0 or 1.
  emit moved(valueAt(event->position().x()));
}

void SeekSlider::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button leaves the drag running. No moved is emitted here, so the last press
  // or move stands as the final position.
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

}  // namespace vorlen::shell
