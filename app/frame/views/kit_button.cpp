/*
 * Paints a push button entirely by itself, from the theme in force where it sits. The variant and
 * the hover and pressed states choose the fill, while one label colour serves both text and icon.
 * The button's QIcon is kept in step with that colour during painting.
 */
#include "frame/views/kit_button.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/theme/contrast_roles.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_style.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

KitButton::KitButton(const QString& text, ButtonVariant variant, QWidget* parent)
    : QPushButton(text, parent), variant_(variant) {
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(style::kButtonHeight);
}

void KitButton::setDestructiveLabel(bool destructive) {
  destructiveLabel_ = destructive;
  update();
}

void KitButton::setAppIcon(AppIcon icon, int size) {
  appIcon_ = icon;
  setIconSize(QSize(size, size));
  // Remembered so that painting can tell when the label colour has moved on.
  appIconColor_ = labelColor();
  setIcon(iconOf(icon, size, appIconColor_));
  update();
}

QColor KitButton::labelColor() const {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  // Comes before the variant and the disabled state, so it overrides both.
  if (destructiveLabel_) return theme::readableOn(c.destructive, c.background);
  switch (variant_) {
    case ButtonVariant::primary:
      return c.primaryForeground;
    case ButtonVariant::destructive:
      return c.destructiveForeground;
    case ButtonVariant::ghost:
      // A disabled ghost button is drawn in the muted colour.
      if (!isEnabled()) return c.mutedForeground;
      break;
    case ButtonVariant::outline:
    case ButtonVariant::secondary:
      break;
  }
  return c.foreground;
}

QSize KitButton::sizeHint() const {
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text());
  const int iconWidth =
      icon().isNull() ? 0 : iconSize().width() + (text().isEmpty() ? 0 : style::kButtonSpacing);
  // Without text the padding fills the icon's width up to the button height, which makes an icon
  // button square.
  const int padding =
      text().isEmpty() ? (style::kButtonHeight - iconSize().width()) : 2 * style::kButtonPaddingX;
  return {textWidth + iconWidth + padding, style::kButtonHeight};
}

void KitButton::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  const auto& c = theme.colors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a point inwards, so that a border one point wide isn't cut off at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, theme.radius, theme.radius);
  const bool hovered = underMouse() && isEnabled();
  QColor fill = Qt::transparent;
  switch (variant_) {
    case ButtonVariant::primary:
      fill = c.primary;
      break;
    case ButtonVariant::destructive:
      fill = c.destructive;
      break;
    case ButtonVariant::outline:
      fill = hovered ? c.muted : c.background;
      break;
    case ButtonVariant::ghost:
      fill = hovered ? c.muted : QColor(Qt::transparent);
      break;
    case ButtonVariant::secondary:
      fill = hovered ? c.muted.darker(108) : c.muted;
      break;
  }
  const bool filled = variant_ == ButtonVariant::primary || variant_ == ButtonVariant::destructive;
  // Pressed wins over hovered. Unfilled variants darken the muted colour, because darkening a
  // transparent fill would leave it invisible.
  if (isDown() && isEnabled()) {
    // Pressed: a step deeper than at rest, in both looks.
    fill = (filled ? fill : c.muted).darker(kit_style::kButtonPressedDarker);
  } else if (hovered && filled) {
    fill = fill.lighter(110);
  }
  painter.fillPath(shape, fill);
  if (variant_ == ButtonVariant::outline) {
    painter.setPen(QPen(c.border, theme.borderWidth));
    painter.drawPath(shape);
  }
  // Set after the fill and the border, so only the icon and the label fade.
  if (!isEnabled()) painter.setOpacity(0.5);
  QRect content = rect();
  if (!icon().isNull()) {
    const QSize iconBox = iconSize();
    // An icon alone is centred in the button; next to text it stands at the left padding.
    const QRect iconRect =
        text().isEmpty()
            ? QRect(QPoint(), iconBox).translated(rect().center() - QRect(QPoint(), iconBox).center())
            : QRect(style::kButtonPaddingX, (height() - iconBox.height()) / 2, iconBox.width(),
                    iconBox.height());
    if (appIcon_) {
      const QColor color = labelColor();
      // setIcon asks for another repaint. The comparison ends that loop, as the next paint finds
      // the colour unchanged.
      if (color != appIconColor_) {
        // The theme or the state changed since the icon was made.
        appIconColor_ = color;
        setIcon(iconOf(*appIcon_, iconBox.width(), color));
      }
      // Drawn afresh at the screen's own ratio, which may be fractional, while the stored icon
      // holds only 1x and 2x.
      painter.drawPixmap(iconRect.topLeft(),
                         iconPixmap(*appIcon_, iconBox.width(), color, devicePixelRatioF()));
    } else {
      icon().paint(&painter, iconRect);
    }
    if (text().isEmpty()) return;
    // The label is centred in the space that remains to the right of the icon.
    content.setLeft(style::kButtonPaddingX + iconBox.width());
  }
  painter.setPen(labelColor());
  painter.setFont(font());
  painter.drawText(content, Qt::AlignCenter, text());
}

}  // namespace vorlen::views
