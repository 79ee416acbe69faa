/*
 * Draws a slider and handles its pointer with one pair of mappings between values and pixels, so
 * that the handle is painted where a press would put it. A left press marks the slider as down,
 * moves follow while it is down, and the release ends the drag. The base class keeps the value,
 * the range and the signals.
 */
#include "themed_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "editor_views_style.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::richtext::editors {

ThemedSlider::ThemedSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QSize ThemedSlider::sizeHint() const {
  return {style::kSliderHeight * 6, style::kSliderHeight};
}

QSize ThemedSlider::minimumSizeHint() const {
  return {style::kSliderHeight * 2, style::kSliderHeight};
}

double ThemedSlider::centreFor(int position) const {
  // Leaves room at both ends for the handle and its focus ring. valueAt must use the same inset,
  // or the handle would jump away from the pointer.
  const double inset = style::kSliderThumbRadius + style::kSliderFocusWidth;
  const double span = std::max(0.0, width() - 2 * inset);
  // At least 1, so that an empty range does not divide by zero; the handle then sits at the left
  // end.
  const double range = std::max(1, maximum() - minimum());
  // With a width of 220, an inset of 10 and a range of 0 to 100, position 25 lands at 10 + 200 *
  // 25 / 100 = 60.
  return inset + span * (position - minimum()) / range;
}

int ThemedSlider::valueAt(double x) const {
  const double inset = style::kSliderThumbRadius + style::kSliderFocusWidth;
  const double span = width() - 2 * inset;
  // A widget no wider than its two insets has no track to divide by.
  if (span <= 0) return minimum();
  // Clamped so that a drag past either end holds the end value. On a track of 200 with an inset of
  // 10 and a range of 0 to 4, x = 75 gives 0.325, then 1.3, rounded to 1.
  const double fraction = std::clamp((x - inset) / span, 0.0, 1.0);
  return minimum() + int(std::lround(fraction * (maximum() - minimum())));
}

// The pointer is handled here, not by the style, whose hit test looks for its own handle.
void ThemedSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
  // Set before the position, because sliderMoved is emitted only while the slider is down.
  setSliderDown(true);
  setSliderPosition(valueAt(event->position().x()));
  event->accept();
}

void ThemedSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!isSliderDown()) return QSlider::mouseMoveEvent(event);
  setSliderPosition(valueAt(event->position().x()));
  event->accept();
}

void ThemedSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isSliderDown()) return QSlider::mouseReleaseEvent(event);
  // With tracking off, this is where the base class takes the dragged position over as the value.
  setSliderDown(false);
  event->accept();
}

void ThemedSlider::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  const auto& c = theme.colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(style::kSliderDisabledOpacity);
  const double y = height() / 2.0;
  const double left = centreFor(minimum());
  const double right = centreFor(maximum());
  const double at = centreFor(value());
  const double track = style::kSliderTrackHeight;
  painter.setPen(Qt::NoPen);
  QColor inactive = c.primary;
  inactive.setAlphaF(style::kSliderInactiveOpacity);
  painter.setBrush(inactive);
  painter.drawRoundedRect(QRectF(left, y - track / 2, right - left, track), track / 2, track / 2);
  painter.setBrush(c.primary);
  // Laid over the faint full-length track, from its left end to the handle's centre.
  painter.drawRoundedRect(QRectF(left, y - track / 2, at - left, track), track / 2, track / 2);
  if (hasFocus()) {
    QColor ring = c.ring;
    ring.setAlphaF(style::kSliderFocusOpacity);
    painter.setBrush(ring);
    // Equals the inset in centreFor, so the ring just touches the widget's edge at either end. It
    // is drawn before the handle, which covers its middle.
    const double r = style::kSliderThumbRadius + style::kSliderFocusWidth;
    painter.drawEllipse(QPointF(at, y), r, r);
  }
  painter.setBrush(c.primary);
  painter.setPen(QPen(c.card, style::kSliderThumbBorder));
  painter.drawEllipse(QPointF(at, y), style::kSliderThumbRadius, style::kSliderThumbRadius);
}

}  // namespace vorlen::richtext::editors
