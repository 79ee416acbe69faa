/*
 * Paints a pill with a type's glyph, its name and a chip with a fixed text. The size hints and
 * paintEvent add up the same paddings, glyph and gaps separately, so a layout change has to be
 * made in each of them. When space is short the name is elided and the chip keeps its width.
 */
#include "todo_type_badge.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "richtext/editors/todo/todo_icons.h"
#include "richtext/editors/todo/todo_style.h"

namespace vorlen::todo {

namespace {

const QString kOpenChip = QStringLiteral("未完成");

// Scales the colour's own alpha instead of replacing it: 0.5 with an opacity of 0.08 gives 0.04.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(color.alphaF() * opacity);
  return color;
}

}  // namespace

TodoTypeBadge::TodoTypeBadge(const QString& name, const QString& iconKey, const QColor& color,
                             QWidget* parent)
    : QWidget(parent), name_(name), iconKey_(iconKey), color_(color) {
  // Maximum lets a layout shrink the badge below its hint but not stretch it; the height is fixed.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void TodoTypeBadge::setType(const QString& name, const QString& iconKey, const QColor& color) {
  name_ = name;
  iconKey_ = iconKey;
  color_ = color;
  // A new name changes the size hint, so the layout must ask again; update repaints even if the
  // size stays.
  updateGeometry();
  update();
}

QFont TodoTypeBadge::chipFont() const {
  const auto& theme = theme::ThemeScope::themeOf(this);
  return theme.font(theme.typography.small);
}

QSize TodoTypeBadge::sizeHint() const {
  const QFontMetrics name(font());
  const QFontMetrics chip(chipFont());
  // For a name 40 wide and a chip text 36 wide: 24 + 18 + 6 + 40 + 6 + 36 + 12 = 142.
  const int width = 2 * style::kBadgePaddingX + style::kBadgeGlyphSize + style::kBadgeGap +
                    name.horizontalAdvance(name_) + style::kBadgeGap + chip.horizontalAdvance(kOpenChip) +
                    2 * style::kChipPaddingX;
  const int height = std::max(style::kBadgeGlyphSize, name.height()) + 2 * style::kBadgePaddingY;
  return {width, height};
}

QSize TodoTypeBadge::minimumSizeHint() const {
  const QFontMetrics chip(chipFont());
  // The final 24 is the room left for the name; with the same chip text the minimum is 126.
  return {2 * style::kBadgePaddingX + style::kBadgeGlyphSize + 2 * style::kBadgeGap +
              chip.horizontalAdvance(kOpenChip) + 2 * style::kChipPaddingX + 24,
          sizeHint().height()};
}

void TodoTypeBadge::paintEvent(QPaintEvent*) {
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the one-pixel border inside the widget.
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(withOpacity(color_, style::kBadgeBorderOpacity), 1));
  p.setBrush(withOpacity(color_, style::kBadgeFillOpacity));
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

  int x = style::kBadgePaddingX;
  p.drawPixmap(x, (height() - style::kBadgeGlyphSize) / 2,
               todoTypeGlyph(iconKey_, style::kBadgeGlyphSize, color_, devicePixelRatioF()));
  x += style::kBadgeGlyphSize + style::kBadgeGap;

  const QFont small = chipFont();
  const QFontMetrics chipMetrics(small);
  const int chipWidth = chipMetrics.horizontalAdvance(kOpenChip) + 2 * style::kChipPaddingX;
  // Measured from the right edge, so the chip's space is reserved first. At width 142 with a chip
  // of 48 this is 76, and the name, starting at 36, gets 40. The max below keeps the box from
  // turning negative.
  const int nameRight = width() - style::kBadgePaddingX - chipWidth - style::kBadgeGap;
  const QRect nameBox(x, 0, std::max(0, nameRight - x), height());
  p.setFont(font());
  p.setPen(color_);
  p.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft,
             fontMetrics().elidedText(name_, Qt::ElideRight, nameBox.width()));

  const int chipHeight = chipMetrics.height() + 2 * style::kChipPaddingY;
  // QRect::right() is one less than the real edge, hence the + 1. In the same example the chip
  // runs from 82 to 130, leaving the padding of 12.
  const QRectF chip(nameBox.right() + 1 + style::kBadgeGap, (height() - chipHeight) / 2.0, chipWidth,
                    chipHeight);
  p.setPen(Qt::NoPen);
  p.setBrush(c.muted);
  p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
  p.setFont(small);
  p.setPen(c.mutedForeground);
  p.drawText(chip, Qt::AlignCenter, kOpenChip);
}

}  // namespace vorlen::todo
