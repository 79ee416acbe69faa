/*
 * Measures and paints a card in steps that depend on each other. paintNodeCardFrame comes first:
 * it draws the background and returns the ink, whose colours paintNodeCardBadges then needs.
 * nodeCardBadgeRects lays the badge row out from a right edge and the width that
 * nodeCardBadgesWidth sums, so both must count the same gaps and sizes. Frame, ring and to-do
 * badge leave the painter's pen and brush changed.
 */
#include "spectrum/workspace/node_card_paint.h"

#include "frame/views/icon_fonts.h"
#include "frame/views/toolkit_glyphs.h"
#include "spectrum/workspace/mindmap_tree_style.h"

namespace vorlen::workspace {

namespace s = style;
using spectrum::NodeSyncVisualState;

namespace {

// Moves each channel from under towards over: amount 0 gives under, 1 gives over, and 0.06 from
// black to white gives 0.06 in each channel. Alpha is dropped, so the result is opaque.
QColor mix(const QColor& under, const QColor& over, double amount) {
  const auto m = [amount](double a, double b) { return a + (b - a) * amount; };
  return QColor::fromRgbF(float(m(under.redF(), over.redF())), float(m(under.greenF(), over.greenF())),
                          float(m(under.blueF(), over.blueF())));
}

double todoBadgeInnerWidth(int count, const QFont& titleFont) {
  const double text = QFontMetricsF(todoBadgeFont(titleFont)).horizontalAdvance(QString::number(count));
  // The text width is rounded up, so that the badge has room for the whole count.
  return 2 * s::kTodoBadgePaddingX + s::kTodoIconSize + s::kTodoIconGap + std::ceil(text);
}

// The badges are glyphs of the icon fonts: the line font's flag and warning, the Material bookmark.
void paintFlag(QPainter& p, const QRectF& box, const QColor& colour) {
  views::paintFontGlyph(p, box, views::lineGlyph(0xE0D1), colour);  // flag
}

void paintWarning(QPainter& p, const QRectF& box, const QColor& colour) {
  views::paintFontGlyph(p, box, views::lineGlyph(0xE193), colour);  // triangle-alert
}

void paintBookmark(QPainter& p, const QRectF& box, const QColor& colour) {
  views::paintFontGlyph(p, box, views::requireToolkitGlyph(0xF621), colour);
}

void paintTodoBadge(QPainter& p, const QRectF& box, int count, const QFont& titleFont, const QColor& primary,
                    const QColor& under) {
  p.setPen(Qt::NoPen);
  p.setBrush(mix(under, primary, s::kTodoBadgeTint));
  p.drawRoundedRect(box, s::kTodoBadgeRadius, s::kTodoBadgeRadius);
  const QRectF icon(box.left() + s::kTodoBadgePaddingX, box.center().y() - s::kTodoIconSize / 2,
                    s::kTodoIconSize, s::kTodoIconSize);
  views::paintFontGlyph(p, icon, views::lineGlyph(0xE1D0), primary);  // list-checks
  const QFont before = p.font();
  p.setFont(todoBadgeFont(titleFont));
  p.setPen(primary);
  p.drawText(QRectF(icon.right() + s::kTodoIconGap, box.top(), box.right() - icon.right(), box.height()),
             Qt::AlignLeft | Qt::AlignVCenter, QString::number(count));
  p.setFont(before);
}

}  // namespace

QFont todoBadgeFont(const QFont& titleFont) {
  QFont font = titleFont;
  font.setPixelSize(s::kTodoBadgeTextSize);
  font.setWeight(QFont::Bold);
  return font;
}

double nodeCardBadgesWidth(const NodeCardBadges& b, const QFont& titleFont) {
  double width = 0;
  if (b.flag) width += s::kFlagGap + s::kFlagSize;
  if (b.warning) width += s::kBadgeGap + s::kWarningSize;
  if (b.bookmark) width += s::kBadgeGap + s::kBookmarkSize;
  if (b.todoCount >= 1) width += s::kTodoBadgeGap + todoBadgeInnerWidth(b.todoCount, titleFont);
  return width;
}

NodeCardBadgeRects nodeCardBadgeRects(double right, double centreY, const NodeCardBadges& b,
                                      const QFont& titleFont) {
  NodeCardBadgeRects rects;
  // The row is placed from its end: with right at 200 and a row 40 wide, x starts at 160 and is
  // back at 200 after the last badge.
  double x = right - nodeCardBadgesWidth(b, titleFont);
  // Moves x past the gap and the icon, so the order of the calls below is the order on screen.
  const auto square = [&](double gap, double size) {
    x += gap;
    const QRectF r(x, centreY - size / 2, size, size);
    x += size;
    return r;
  };
  if (b.flag) rects.flag = square(s::kFlagGap, s::kFlagSize);
  if (b.warning) rects.warning = square(s::kBadgeGap, s::kWarningSize);
  if (b.bookmark) rects.bookmark = square(s::kBadgeGap, s::kBookmarkSize);
  if (b.todoCount >= 1) {
    x += s::kTodoBadgeGap;
    const double width = todoBadgeInnerWidth(b.todoCount, titleFont);
    // The taller of the icon and the text line sets the height, so neither spills out of the
    // badge.
    const double height = std::max(s::kTodoIconSize, QFontMetricsF(todoBadgeFont(titleFont)).height()) +
                          2 * s::kTodoBadgePaddingY;
    rects.todo = QRectF(x, centreY - height / 2, width, height);
  }
  return rects;
}

// The rects alone decide what is drawn; badges gives just the to-do count, so the rects must have
// been made from the same badges.
void paintNodeCardBadges(QPainter& p, const NodeCardBadgeRects& rects, const NodeCardBadges& badges,
                         const QFont& titleFont, const theme::AppTheme& theme, const NodeCardInk& ink) {
  const QColor& alert = ink.onFill ? ink.text : theme.colors.destructive;
  const QColor& accent = ink.onFill ? ink.text : theme.colors.primary;
  if (rects.flag) paintFlag(p, *rects.flag, alert);
  if (rects.warning) paintWarning(p, *rects.warning, alert);
  if (rects.bookmark) paintBookmark(p, *rects.bookmark, accent);
  if (rects.todo) paintTodoBadge(p, *rects.todo, badges.todoCount, titleFont, accent, ink.background);
}

NodeCardInk paintNodeCardFrame(QPainter& p, const NodeCardFrame& frame, const theme::AppTheme& theme) {
  const std::optional<QColor> diff = diffColourOf(frame.diffStatus);
  NodeCardInk ink;
  QPen border = Qt::NoPen;
  // A diff fill beats the sync look and brings no border. Without one, a synced card is filled and
  // borderless, and the others take the plain background with the theme's border.
  if (diff) {
    ink.background = frame.hot ? diff->darker(110) : *diff;
  } else if (frame.syncState.value_or(NodeSyncVisualState::synced) == NodeSyncVisualState::synced) {
    ink.background = frame.hot ? mix(theme.colors.muted, theme.colors.foreground, 0.06) : theme.colors.muted;
  } else {
    ink.background = frame.hot ? theme.colors.muted : theme.colors.background;
    border = QPen(theme.colors.border, theme.borderWidth);
  }
  // Replaces the diff fill and the hover shade too, so a card with a caller's fill looks the same
  // hovered or not.
  if (frame.fillColour) ink.background = *frame.fillColour;
  if (frame.outlineColour) border = QPen(*frame.outlineColour, theme.borderWidth);
  if (diff || frame.fillColour) {
    ink.onFill = true;
    // Taken from the final background, after the caller's fill, so that the text contrasts with
    // what is really painted.
    ink.text = contentColourOnFill(ink.background);
    ink.muted = mix(ink.background, ink.text, 0.7);
  } else {
    ink.text = theme.colors.foreground;
    ink.muted = theme.colors.mutedForeground;
  }
  p.setPen(border);
  p.setBrush(ink.background);
  // Pulled in by half a pixel, so that a one-pixel border lies inside the rect.
  p.drawRoundedRect(frame.rect.adjusted(0.5, 0.5, -0.5, -0.5), s::kCardRadius, s::kCardRadius);
  return ink;
}

void paintNodeCardRing(QPainter& p, const QRectF& card, NodeCardRing ring, const theme::AppTheme& theme) {
  if (ring == NodeCardRing::none) return;
  p.setPen(QPen(ring == NodeCardRing::destructive ? theme.colors.destructive : theme.colors.primary,
                s::kSelectionWidth));
  p.setBrush(Qt::NoBrush);
  // Lies 2 outside the card, with the radius grown to match so that the corners stay parallel. The
  // layout has to leave room for this and for half the pen's width.
  p.drawRoundedRect(card.adjusted(-2, -2, 2, 2), s::kCardRadius + 2, s::kCardRadius + 2);
}

void paintDraftIcon(QPainter& p, const QRectF& box, const QColor& colour) {
  views::paintFontGlyph(p, box, views::lineGlyph(0xE130), colour);  // pen-line
}

}  // namespace vorlen::workspace
