/*
 * Paints a two-sided toggle, slides its knob and times its tooltip. A click never changes value_:
 * mouseReleaseEvent hands the opposite side to onChanged_, and the knob moves only when the owner
 * answers with setValue. The tooltip has two kinds of callers, those that act at once and those
 * that go through afterDelay, and both end in setTooltipShown. They share generation_, which has
 * to be raised wherever a pending step must lapse.
 */
#include "frame/hub/role_switch.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include "frame/errors/app_error.h"
#include "frame/hub/hub_style.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"

namespace vorlen::hub {

namespace {

// Blends each channel, alpha included, in a straight line: t = 0 gives from, t = 1 gives to, and
// 0.2 to 0.6 at t = 0.5 gives 0.4.
QColor mix(const QColor& from, const QColor& to, qreal t) {
  const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
  return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                          lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

}  // namespace

QString RoleSwitch::tooltipText() {
  return QStringLiteral("切换到读者端，以读者视角体验题谱效果。");
}

// The knob starts at its end position, so a new switch shows its side without sliding there.
RoleSwitch::RoleSwitch(bool value, OnChanged onChanged, QWidget* parent)
    : QWidget(parent), value_(value), onChanged_(std::move(onChanged)), knob_(value ? 1.0 : 0.0) {
  setObjectName(QStringLiteral("RoleSwitch"));
  setFixedSize(style::kRoleSwitchWidth, style::kRoleSwitchHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  motion_ = new QVariantAnimation(this);
  motion_->setDuration(style::kRoleSwitchTransitionMs);
  motion_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    knob_ = v.toReal();
    update();
  });
}

QSize RoleSwitch::sizeHint() const {
  return {style::kRoleSwitchWidth, style::kRoleSwitchHeight};
}

void RoleSwitch::setValue(bool value) {
  const bool old = value_;
  value_ = value;
  if (old != value) {
    // Starting from the current knob_ avoids a jump when the side flips during a slide: turned
    // back at 0.3, the knob travels from 0.3 to 0.
    motion_->stop();
    motion_->setStartValue(knob_);
    motion_->setEndValue(value ? 1.0 : 0.0);
    motion_->start();
  }
  if (!value) {
    hideTooltip();
  } else if (!old && pressed_) {
    // A press on the reader side schedules no tooltip, so if the side becomes author while the
    // button is still down, the press delay starts here.
    afterDelay(style::kRoleTooltipDelayMs, [this] {
      if (pressed_ && value_) setTooltipShown(true);
    });
  }
}

void RoleSwitch::requestTooltip(bool visible) {
  // Only showing depends on the side; a request to hide passes on either side. generation_ stays
  // as it is, so a step already scheduled remains due.
  if (visible && !value_) return;
  setTooltipShown(visible);
}

void RoleSwitch::hideTooltip() {
  // Raising the generation first keeps a pending step from bringing the tooltip back.
  ++generation_;
  setTooltipShown(false);
}

void RoleSwitch::setTooltipShown(bool shown) {
  if (shown == tooltipShown_) return;
  tooltipShown_ = shown;
  if (shown) {
    if (!tooltip_) {
      // Built on first use. Qt::ToolTip makes the label a window of its own, yet as a child it is
      // still deleted with the switch.
      tooltip_ = new QLabel(tooltipText(), this, Qt::ToolTip);
      tooltip_->setObjectName(QStringLiteral("RoleSwitchTooltip"));
      tooltip_->setMargin(6);
    }
    placeTooltip();
    tooltip_->show();
  } else if (tooltip_) {
    tooltip_->hide();
  }
  emit tooltipShownChanged(shown);
}

void RoleSwitch::placeTooltip() {
  // The label must have its final size first, because its width is used for centring. With a 60 by
  // 35 switch the anchor is (30, 39), and a 200 wide label starts 100 to the left of it.
  tooltip_->adjustSize();
  const QPoint below = mapToGlobal(QPoint(width() / 2, height() + style::kRoleTooltipGap));
  tooltip_->move(below.x() - tooltip_->width() / 2, below.y());
}

void RoleSwitch::afterDelay(int ms, std::function<void()> step) {
  // Scheduling itself raises the generation, so at most one delayed step is live: scheduled as 5,
  // it is skipped once a hover makes the counter 6.
  const int scheduled = ++generation_;
  // The switch is the timer's context: a switch that is gone runs nothing.
  QTimer::singleShot(ms, this, [this, scheduled, step = std::move(step)] {
    if (generation_ == scheduled) step();
    emit delayedStepRan();
  });
}

bool RoleSwitch::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      requestTooltip(true);
      return true;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      requestTooltip(false);
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void RoleSwitch::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!value_) return;
  // Cancels the linger timer of an earlier leave, which would otherwise hide the tooltip under the
  // returned pointer.
  ++generation_;
  setTooltipShown(true);
}

void RoleSwitch::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  afterDelay(style::kRoleTooltipLingerMs, [this] { hideTooltip(); });
}

void RoleSwitch::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  if (value_) {
    afterDelay(style::kRoleTooltipDelayMs, [this] {
      if (pressed_ && value_) setTooltipShown(true);
    });
  }
}

void RoleSwitch::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  pressed_ = false;
  // Ends the press delay, so a short click shows no tooltip of its own. This happens even when the
  // button is released outside the switch, where the tap is then dropped.
  ++generation_;
  hideTooltip();
  if (!rect().contains(event->position().toPoint()) || !onChanged_) return;
  // The callback may delete the switch, so the error path asks self before it uses the window.
  QPointer<RoleSwitch> self(this);
  try {
    onChanged_(!value_);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("RoleSwitch.onChanged"),
                           errors::ErrorDisplayMode::toast, self ? self->window() : nullptr);
  }
}

void RoleSwitch::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, 0, width(), height());
  const qreal radius = std::min<qreal>(style::kRoleSwitchRadius, track.height() / 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(mix(colors.muted, colors.primary, knob_));
  painter.drawRoundedRect(track, radius, radius);

  const qreal pad = style::kRoleSwitchPadding;
  // With the current sizes travel is 60 - 8 - 30 = 22, so the knob's left edge runs from 4 to 26.
  const qreal travel = track.width() - 2 * pad - style::kRoleSwitchKnob;
  const QRectF knob(pad + travel * knob_, (track.height() - style::kRoleSwitchKnob) / 2.0,
                    style::kRoleSwitchKnob, style::kRoleSwitchKnob);
  painter.setBrush(colors.background);
  painter.drawEllipse(knob);

  // Icon and tint follow the moving knob rather than value_, so they change halfway through the
  // slide.
  const bool author = knob_ >= 0.5;
  const QString icon =
      author ? QStringLiteral(":/assets/icons/author.svg") : QStringLiteral(":/assets/icons/viewer.svg");
  const int size = style::kRoleSwitchIcon;
  const QImage image =
      views::tintedPicture(icon, size, author ? colors.primary : colors.mutedForeground, devicePixelRatioF());
  painter.drawImage(QPointF(knob.center().x() - size / 2.0, knob.center().y() - size / 2.0), image);
}

}  // namespace vorlen::hub
