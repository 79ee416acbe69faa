#include "spectrum/workspace/switch_check_box.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

namespace s = style;

SwitchCheckBox::SwitchCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

QSize SwitchCheckBox::sizeHint() const {
  const QFontMetrics metrics(font());
  return {s::kSwitchWidth + s::kSwitchGap + metrics.horizontalAdvance(text()) + 2,
          std::max(s::kSwitchHeight, metrics.height()) + 2};
}

void SwitchCheckBox::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& c = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(0, (height() - s::kSwitchHeight) / 2.0, s::kSwitchWidth, s::kSwitchHeight);
  const double radius = track.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(isChecked() ? c.primary : c.border);
  p.drawRoundedRect(track, radius, radius);
  const double knob = track.height() - 2 * s::kSwitchKnobInset;
  const double knobX =
      isChecked() ? track.right() - s::kSwitchKnobInset - knob : track.left() + s::kSwitchKnobInset;
  p.setBrush(isChecked() ? c.primaryForeground : c.mutedForeground);
  p.drawEllipse(QRectF(knobX, track.top() + s::kSwitchKnobInset, knob, knob));
  if (hasFocus()) {
    p.setPen(QPen(c.ring, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
  }
  p.setPen(isEnabled() ? c.foreground : c.mutedForeground);
  const QRect label(s::kSwitchWidth + s::kSwitchGap, 0, width() - s::kSwitchWidth - s::kSwitchGap, height());
  p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace vorlen::workspace
