/*
 * Paints line fields and scroll bars in the colours of the option's palette and passes all other
 * elements to the base style. Painting a scroll bar takes the handle's place from subControlRect,
 * so geometry is decided in one spot. installThemedStyle puts the style in force for the whole
 * application.
 */
#include "frame/theme/themed_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <algorithm>

namespace vorlen::theme {

namespace {

// Space between the handle and the bar's long edges.
constexpr int kHandleInset = 2;
// The corners of a line field's outline.
constexpr double kFieldRadius = 6;

}  // namespace

ThemedStyle::ThemedStyle() {
  setObjectName(QStringLiteral("VorlenThemedStyle"));
}

QColor scrollGrooveColour(const QPalette& palette) {
  // The theme puts its muted fill there.
  return palette.color(QPalette::AlternateBase);
}

QColor scrollHandleColour(const QPalette& palette, bool active) {
  return palette.color(active ? QPalette::WindowText : QPalette::PlaceholderText);
}

void ThemedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  if (element != PE_PanelLineEdit && element != PE_FrameLineEdit) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Centres the one-pixel pen on the edge pixels, so the outline stays sharp and inside the
  // rectangle: a width of 100 gives a box from 0.5 to 99.5.
  const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  // Only the panel is filled; the frame element gets the outline alone and leaves what is already
  // painted inside it visible.
  if (element == PE_PanelLineEdit) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(option->palette.color(QPalette::Base));
    painter->drawRoundedRect(box, kFieldRadius, kFieldRadius);
  }
  const bool focused = option->state & State_HasFocus;
  painter->setPen(QPen(option->palette.color(focused ? QPalette::Highlight : QPalette::Mid), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRoundedRect(box, kFieldRadius, kFieldRadius);
  painter->restore();
}

QRect ThemedStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                  const QWidget* widget) const {
  // The cast gives null when the option is not a slider option, and the base style then handles
  // the call.
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
  // No arrow buttons: the groove is the whole bar, the handle's length its share of what is shown.
  const QRect r = bar->rect;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  const int length = horizontal ? r.width() : r.height();
  // Computed in 64 bits because the difference of two ints, and the product below, can exceed an
  // int.
  const qint64 range = qint64(bar->maximum) - bar->minimum;
  // For a range of 0 to 300, a page step of 100 and a length of 200, the handle is 100 * 200 / 400
  // = 50. Without a range it fills the bar.
  int handle = range > 0 ? int(qint64(bar->pageStep) * length / (range + bar->pageStep)) : length;
  // std::clamp requires its lower bound not to exceed the upper one, so the minimum handle size is
  // itself capped at the length for very short bars.
  handle = std::clamp(handle, std::min(pixelMetric(PM_ScrollBarSliderMin, bar, widget), length), length);
  // The handle travels over the length it does not cover: in the example above, position 150 of
  // 300 over 150 pixels starts at 75.
  const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                            bar->upsideDown);
  const auto along = [&](int from, int size) {
    return horizontal ? QRect(r.x() + from, r.y(), size, r.height())
                      : QRect(r.x(), r.y() + from, r.width(), size);
  };
  switch (sub) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
      return {};
    case SC_ScrollBarGroove:
      return r;
    case SC_ScrollBarSlider:
      return along(start, handle);
    case SC_ScrollBarSubPage:
      // The two page areas and the handle cover the bar without gap or overlap: 0 to 75, 75 to 125
      // and 125 to 200 in the example.
      return along(0, start);
    case SC_ScrollBarAddPage:
      return along(start + handle, length - start - handle);
    default:
      return QProxyStyle::subControlRect(control, option, sub, widget);
  }
}

void ThemedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillRect(bar->rect, scrollGrooveColour(bar->palette));
  // With nothing to scroll, only the groove is painted.
  if (bar->maximum > bar->minimum) {
    const bool horizontal = bar->orientation == Qt::Horizontal;
    QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    handle = horizontal ? handle.adjusted(0, kHandleInset, 0, -kHandleInset)
                        : handle.adjusted(kHandleInset, 0, -kHandleInset, 0);
    // Hovering or pressing elsewhere on the bar does not light up the handle; the slider itself
    // must be the active part.
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_Sunken | State_MouseOver));
    // Half the shorter side makes the ends fully round: a vertical bar 12 wide leaves a handle 8
    // wide with radius 4.
    const qreal radius = std::min(handle.width(), handle.height()) / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(scrollHandleColour(bar->palette, active));
    painter->drawRoundedRect(handle, radius, radius);
  }
  painter->restore();
}

void installThemedStyle() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Every ThemeScope constructor calls this, so an installed ThemedStyle must be left in place.
  if (!app || qobject_cast<ThemedStyle*>(QApplication::style())) return;
  // QApplication takes ownership of the style.
  QApplication::setStyle(new ThemedStyle);
}

}  // namespace vorlen::theme
