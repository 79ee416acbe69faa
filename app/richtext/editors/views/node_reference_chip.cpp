/*
 * Turns a stored title into wrapped text and hands back its measured size together with a closure
 * that paints it beside a marker. The size is worked out once, when the face is built, so a caller
 * can reserve the room first and paint into a box of that size later. The closure shares ownership
 * of the text layout, which therefore outlives the call.
 */
#include "richtext/editors/views/node_reference_chip.h"

#include <QPainter>

#include "normalisation.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/editors/views/node_kind_marker.h"

namespace vorlen::editor_views {

using namespace node_chip;

NodeReferenceChipFace nodeReferenceChipFace(const QString& title, std::optional<ServerNodeKind> kind,
                                            const QFont& font, const theme::ThemeColors& colors,
                                            qreal availableWidth, bool muted) {
  std::vector<InlineSpan> spans = buildInlineSpans(richtext::documentFromStoredText(title));
  trimTrailingLineBreaks(spans);
  bool blank = true;
  // A span of another kind makes the title count as filled even with no words in it; an empty list
  // stays blank.
  for (const InlineSpan& span : spans)
    blank = blank && span.kind == InlineSpan::Kind::text && span.text.trimmed().isEmpty();
  if (blank) spans = {{InlineSpan::Kind::text, QStringLiteral("（无标题）"), {}, std::nullopt}};
  const QColor ink = muted ? colors.mutedForeground : colors.foreground;
  const auto layout = std::make_shared<InlineTextLayout>(std::move(spans), font, ink, kTitleLines);
  const qreal lead = kMarkerSize + kGap;
  const QSizeF natural = layout->naturalSize();
  // With 200 offered and a lead of 14, a title 300 wide gets 186 and one 80 wide keeps 80; an
  // offer below the lead still leaves a width of 1.
  const qreal textWidth = availableWidth > 0
                              ? std::max<qreal>(1, std::min(natural.width(), availableWidth - lead))
                              : natural.width();
  const qreal height = std::max<qreal>(kMarkerSize, layout->heightFor(textWidth));
  const QColor marker = muted || !kind ? colors.mutedForeground : nodeKindColor(*kind, colors);
  // An unknown kind borrows the problem shape, but in the muted colour chosen above.
  const ServerNodeKind shape = kind.value_or(ServerNodeKind::problem);
  return {
      QSizeF(lead + textWidth, height), [layout, marker, shape, textWidth](QPainter& p, const QRectF& box) {
        const qreal textHeight = layout->heightFor(textWidth);
        // Centres the marker on the text: a text 30 high puts it 10 below the top.
        const QRectF markerBox(box.left(), box.top() + (std::min(textHeight, box.height()) - kMarkerSize) / 2,
                               kMarkerSize, kMarkerSize);
        paintNodeKindMarker(p, markerBox, shape, marker);
        layout->paint(p, QPointF(box.left() + kMarkerSize + kGap, box.top()), textWidth);
      }};
}

}  // namespace vorlen::editor_views
