/*
 * Gives standard Qt controls the look of the theme on top of the Fusion style. Command button
 * panels, line edits and combo boxes are drawn here, with one shared routine for the frame of a
 * field; other elements go on to Fusion. Qt asks for a button's panel and its label separately, so
 * both test for the default button in the same way to keep fill and text colour matched.
 */
#include "frame/views/kit_control_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include "frame/theme/contrast_roles.h"
#include "frame/views/icons.h"
#include "frame/views/kit_style.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

namespace {

// The cast gives null when the option isn't a button's, which counts as not default.
bool isDefaultButton(const QStyleOption* option) {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  return button && (button->features & QStyleOptionButton::DefaultButton);
}

}  // namespace

// Fusion is created by name, so the base look doesn't depend on the platform; the proxy style
// takes ownership of it.
KitControlStyle::KitControlStyle(theme::AppTheme theme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), theme_(std::move(theme)) {}

void KitControlStyle::paintField(QPainter* painter, const QRectF& box, bool focused) const {
  const auto& c = theme_.colors;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // A stroke lies half on each side of its line, so moving in by half its width keeps it inside
  // the box: a width of 2 moves the line by 1.
  const double inset = style::kFieldBorderWidth / 2;
  const QRectF frame = box.adjusted(inset, inset, -inset, -inset);
  painter->setPen(QPen(focused ? c.ring : theme::fieldOutline(c), style::kFieldBorderWidth));
  painter->setBrush(c.background);
  painter->drawRoundedRect(frame, style::kFieldRadius, style::kFieldRadius);
  painter->restore();
}

void KitControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  const auto& c = theme_.colors;
  switch (element) {
    case PE_PanelButtonCommand: {
      const bool primary = isDefaultButton(option);
      // A checked button counts as pressed too, and this state wins over hovering.
      const bool down = option->state & (State_Sunken | State_On);
      QColor fill = primary ? c.primary : c.background;
      if (down)
        fill = (primary ? fill : c.muted).darker(kit_style::kButtonPressedDarker);
      else if (option->state & State_MouseOver)
        fill = primary ? fill.lighter(110) : c.muted;
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      // Fades fill and border together; the restore below ends it before anything else is drawn.
      if (!(option->state & State_Enabled)) painter->setOpacity(0.5);
      QPainterPath shape;
      shape.addRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), theme_.radius, theme_.radius);
      painter->fillPath(shape, fill);
      if (!primary) {
        painter->setPen(QPen(c.border, theme_.borderWidth));
        painter->drawPath(shape);
      }
      painter->restore();
      return;
    }
    case PE_FrameFocusRect:
      // Focus shows as the ring of a field, not as a dotted box.
      return;
    case PE_PanelLineEdit:
      paintField(painter, QRectF(option->rect), option->state & State_HasFocus);
      return;
    // The panel has drawn the border already, so a second frame from Fusion is held back.
    case PE_FrameLineEdit:
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void KitControlStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  if (element == CE_PushButtonLabel && isDefaultButton(option)) {
    // The label of the filled button in the colour that reads on the fill.
    QStyleOptionButton label = *qstyleoption_cast<const QStyleOptionButton*>(option);
    // Changed on a copy, as the option belongs to the caller. Without a colour group the call sets
    // the role for all of them, disabled included.
    label.palette.setColor(QPalette::ButtonText, theme_.colors.primaryForeground);
    QProxyStyle::drawControl(element, &label, painter, widget);
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void KitControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  // Qt draws the current text of a combo box as a separate control element, so only field and
  // arrow are needed here.
  if (control != CC_ComboBox || !combo) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  paintField(painter, QRectF(combo->rect), combo->state & State_HasFocus);
  const int chevron = kit_style::kSelectChevronSize;
  // QRect::right() is one less than left plus width, hence the + 1. With a width of 200, a padding
  // of 10 and an arrow of 16 the arrow starts at 199 - 10 - 16 + 1 = 174 and ends 10 before the
  // edge.
  const QRect arrow(combo->rect.right() - style::kFieldPaddingX - chevron + 1,
                    combo->rect.top() + (combo->rect.height() - chevron) / 2, chevron, chevron);
  // The ratio comes from the surface being painted, so the arrow is sharp there too; a painter
  // without a device falls back to 1.
  const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  painter->drawPixmap(arrow.topLeft(),
                      iconPixmap(AppIcon::chevronDown, chevron, theme_.colors.mutedForeground, scale));
}

}  // namespace vorlen::views
