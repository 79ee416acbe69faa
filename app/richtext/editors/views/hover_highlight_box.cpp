/*
 * Fades a rounded tint in and out behind a child widget as the pointer comes and goes. Enter and
 * leave events go through setHovered, which retargets one animation; its value is stored in tint_
 * and triggers a repaint, and paintEvent turns that value into the fill's opacity. Since Qt draws
 * a parent before its children, the tint lies under the child and shows only where the child is
 * not opaque.
 */
#include "richtext/editors/views/hover_highlight_box.h"

#include <QPainter>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/views/editor_views_style.h"

namespace vorlen::editor_views {

namespace {

// Ease-out: cubic (0, 0, 0.58, 1).
QEasingCurve easeOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

// The child may be null, which leaves an empty box; otherwise the layout reparents it to this box,
// which then owns it.
HoverHighlightBox::HoverHighlightBox(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setAttribute(Qt::WA_Hover);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child_) layout->addWidget(child_);
  fade_.setDuration(style::kHoverFadeMs);
  fade_.setEasingCurve(easeOut());
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    tint_ = value.toReal();
    update();
  });
}

void HoverHighlightBox::setHovered(bool hovered) {
  if (hovered_ == hovered) return;
  hovered_ = hovered;
  fade_.stop();
  // Starting from the current tint avoids a jump when the pointer turns back mid-fade: leaving at
  // 0.4 fades from 0.4 to 0, still over the full duration.
  fade_.setStartValue(tint_);
  fade_.setEndValue(hovered ? 1.0 : 0.0);
  fade_.start();
}

void HoverHighlightBox::enterEvent(QEnterEvent* event) {
  setHovered(true);
  QWidget::enterEvent(event);
}

void HoverHighlightBox::leaveEvent(QEvent* event) {
  setHovered(false);
  QWidget::leaveEvent(event);
}

void HoverHighlightBox::paintEvent(QPaintEvent*) {
  if (tint_ <= 0) return;
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QColor fill = theme.colors.muted;  // the kit's secondary colour
  // This replaces the theme colour's own alpha, so a tint of 0.5 paints at half of
  // kHoverTintOpacity.
  fill.setAlphaF(float(style::kHoverTintOpacity * tint_));
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), style::kHoverRadius, style::kHoverRadius);
}

}  // namespace vorlen::editor_views
