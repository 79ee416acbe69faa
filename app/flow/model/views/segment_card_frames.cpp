/*
 * Draws two rounded frames whose look depends on one animated number between 0 and 1. A
 * FrameTransition owns that number and signals each step; the shell answers with a repaint, while
 * the highlight frame also resizes its margins. Both paint methods take the current value afresh,
 * so a frame caught halfway is drawn halfway, and colours come from the theme at paint time.
 */
#include "flow/model/views/segment_card_frames.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "flow/model/views/segment_card_style.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::flow_views {

namespace style = card_style;

// The value starts at its end point with no animation and no signal, so the first paint already
// shows the final state.
FrameTransition::FrameTransition(bool on, QObject* parent)
    : QObject(parent), on_(on), value_(on ? 1 : 0), animation_(new QVariantAnimation(this)) {
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  animation_->setEasingCurve(easeOut);
  animation_->setDuration(style::kFrameTransitionMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    value_ = value.toDouble();
    emit changed();
  });
}

void FrameTransition::setTarget(bool on) {
  // Repeating the current target returns early, so a running animation is not restarted.
  if (on == on_) return;
  on_ = on;
  // From wherever a change still running has got to.
  animation_->stop();
  // The full duration applies to a partial distance too: switched off at 0.4, the value takes the
  // whole 180 ms to reach 0.
  animation_->setStartValue(value_);
  animation_->setEndValue(on ? 1.0 : 0.0);
  animation_->start();
}

QColor blendColors(const QColor& from, const QColor& to, double t) {
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                          float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

SegmentCardShell::SegmentCardShell(bool selected, QWidget* parent)
    : QWidget(parent), transition_(new FrameTransition(selected, this)) {
  connect(transition_, &FrameTransition::changed, this, qOverload<>(&QWidget::update));
}

void SegmentCardShell::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  const double t = transition_->value();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // With a theme border of 1, t = 0.5 gives 1 + (1.5 - 1) * 0.5 = 1.25.
  const double width = theme.borderWidth + (style::kSelectedBorder - theme.borderWidth) * t;
  painter.setPen(QPen(blendColors(theme.colors.border, theme.colors.primary, t), width));
  painter.setBrush(theme.colors.card);
  // The pen is centred on the path, so half its width is inset to keep the stroke from being
  // clipped at the widget's edge.
  const double inset = width / 2;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kCardRadius,
                          style::kCardRadius);
}

HighlightFrame::HighlightFrame(const QString& key, QWidget* child, QWidget* parent)
    : QWidget(parent), transition_(new FrameTransition(false, this)) {
  setObjectName(key);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
  connect(transition_, &FrameTransition::changed, this, &HighlightFrame::follow);
}

void HighlightFrame::follow() {
  // Whole pixels only: t = 0.3 gives 2.4, so 2. The rounded margin can stay equal between two
  // steps while the opacity changes, hence the explicit repaint below.
  const int padding = int(std::lround(style::kFrameMargin * transition_->value()));
  layout()->setContentsMargins(padding, padding, padding, padding);
  update();
}

void HighlightFrame::paintEvent(QPaintEvent*) {
  const double t = transition_->value();
  if (t <= 0) return;
  QColor primary = theme::ThemeScope::themeOf(this).colors.primary;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = primary;
  // At t = 0.5 the fill has alpha 0.04 and the border 0.5.
  fill.setAlphaF(float(style::kFrameFillOpacity * t));
  primary.setAlphaF(float(t));
  painter.setPen(QPen(primary, style::kFrameBorder));
  painter.setBrush(fill);
  const double inset = style::kFrameBorder / 2;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kFrameRadius,
                          style::kFrameRadius);
}

}  // namespace vorlen::flow_views
