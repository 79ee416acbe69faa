/*
 * Draws clue embeds as one-line cards and routes taps on them. The builder reads the payload and
 * the ledger clue once when a view is built, then hands the view two closures: one works out
 * highlight, tone and colours and measures the card, the other carries out the tap. Both closures
 * hold their own copy of the settings, so a view does not depend on the builder that made it. The
 * trace controller is shared between cards, and its change signal refreshes them.
 */
#include "richtext/embed_views/clue_embed_view.h"

#include <QFontMetricsF>
#include <QPainter>

#include "embed_forms.h"
#include "flow/model/clue_references.h"
#include "normalisation.h"
#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/views/inline_delta_text.h"
#include "richtext/embed_views/clue_embed_card.h"
#include "richtext/embed_views/embed_views_style.h"
#include "richtext/embed_views/painted_embed_view.h"

namespace vorlen::richtext {

using editor::EmbedStyle;

// Measures the card and returns a painter for it; both use the same text layout. The width is the
// text's own plus 15 for padding and accent bar, held to a limit: 200 available gives a limit of
// 200, zero or less gives 320, and 20 is raised to 31 so that some room for text remains.
ClueCardFace clueCardFace(const ClueCardContent& content, const QFont& font, const theme::ThemeColors& colors,
                          qreal availableWidth) {
  QFont textFont = font;
  QColor ink = content.colors.text;
  std::vector<editor_views::InlineSpan> spans;
  if (content.displayText) {
    const QString& text = *content.displayText;
    const QStringView lead = QStringView(text).trimmed();
    // Leading blanks are skipped for this test only; the text is passed on untrimmed.
    if (lead.startsWith(u'[') || lead.startsWith(u'{')) {
      spans = editor_views::buildInlineSpans(documentFromStoredText(text));
      editor_views::trimTrailingLineBreaks(spans);
    } else {
      // A title, not a Delta: the text itself, without decoding it first.
      spans.push_back({editor_views::InlineSpan::Kind::text, text, {}, std::nullopt});
      editor_views::trimTrailingLineBreaks(spans);
    }
  } else {
    textFont.setPixelSize(embed_style::kCluePlaceholderSize);
    textFont.setItalic(true);
    ink = colors.mutedForeground;
    spans.push_back({editor_views::InlineSpan::Kind::text, content.placeholder, {}, std::nullopt});
  }
  const auto layout = std::make_shared<editor_views::InlineTextLayout>(spans, textFont, ink, 1);
  const qreal chrome = 2 * embed_style::kCluePaddingX + embed_style::kClueAccentWidth;
  const qreal limit =
      std::max<qreal>(chrome + 16, availableWidth > 0 ? std::min(availableWidth, embed_style::kClueMaxWidth)
                                                      : embed_style::kClueMaxWidth);
  const QSizeF natural = layout->naturalSize();
  const qreal width = std::min(natural.width() + chrome, limit);
  // The font's height is the lower bound, so a layout with little or no height still gets a card
  // one line high.
  const qreal height =
      std::max(natural.height(), QFontMetricsF(textFont).height()) + 2 * embed_style::kCluePaddingY;
  const PropositionCardColors look = content.colors;
  // The closure owns what it draws with, so it can run after the content passed in is gone.
  return {QSizeF(width, height), [layout, look, chrome](QPainter& painter, const QRectF& box) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            // A pen is centred on its path, so moving the path in by half its width keeps the
            // whole border inside the box.
            const qreal inset = look.borderWidth / 2;
            painter.setPen(look.borderWidth > 0 ? QPen(look.border, look.borderWidth) : QPen(Qt::NoPen));
            painter.setBrush(look.background);
            painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), embed_style::kClueRadius,
                                    embed_style::kClueRadius);
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.accent);
            // In a box 200 wide the bar covers 3 to 6 from the left, and the text runs from 9 to
            // 194.
            painter.drawRoundedRect(QRectF(box.left() + embed_style::kCluePaddingX / 2, box.top() + 3,
                                           embed_style::kClueAccentWidth, box.height() - 6),
                                    1.5, 1.5);
            const qreal textWidth = box.width() - chrome;
            // The height is taken again for the width of the box being painted, which centres the
            // text even when the box differs from the measured size.
            const qreal textHeight = layout->heightFor(textWidth);
            layout->paint(painter,
                          QPointF(box.left() + embed_style::kCluePaddingX + embed_style::kClueAccentWidth,
                                  box.top() + (box.height() - textHeight) / 2),
                          textWidth);
            painter.restore();
          }};
}

QString PropositionEmbedBuilder::key() const {
  return QString::fromLatin1(embed_key::kProposition);
}

namespace {

// The ids compared are lower case: the payload's is lowered when read, the set's by its contract,
// the traced one here. An empty id is turned away first, so a card without one is not highlighted.
bool isHighlighted(const PropositionEmbedSettings& settings, const QString& id) {
  if (id.isEmpty()) return false;
  if (settings.highlightedClueIds && settings.highlightedClueIds->contains(id)) return true;
  return settings.trace && settings.trace->activeClueId() && settings.trace->activeClueId()->toLower() == id;
}

void tapClue(const PropositionEmbedSettings& settings, const ClueEmbedPayload& payload,
             const ShownClue& shown, QWidget* tapped) {
  const ClueTapInputs inputs{settings.readOnly, bool(settings.onFill), settings.trace != nullptr,
                             settings.visibleSegments.has_value()};
  // Static, so that the reference below has an object to bind to, without a flow, that outlives
  // this call.
  static const SolutionFlow noFlow;
  const SolutionFlow& flow = settings.flow ? *settings.flow : noFlow;
  // The handler, the controller and the visible segments are used unchecked below because each
  // action is chosen only when its input was reported present.
  switch (clueTapAction(shown, payload.id, inputs)) {
    case ClueTapAction::fill:
      settings.onFill(payload.id, tapped);
      break;
    case ClueTapAction::trace:
      settings.trace->activate(payload.id, flow, settings.segmentId);
      break;
    case ClueTapAction::traceVisibleSegments:
      settings.trace->activateIfValid(flow, payload.id, *settings.visibleSegments, settings.segmentId);
      break;
    case ClueTapAction::none:
      break;
  }
}

}  // namespace

std::unique_ptr<editor::EmbedView> PropositionEmbedBuilder::build(const editor::EmbedContext& context) const {
  const PropositionEmbedSettings settings = settings_;
  const ClueEmbedPayload payload = clueEmbedPayloadOf(context.node.data);
  const ShownClue shown = shownClueOf(payload, settings.flow.get(), settings.readOnly);
  // Runs for each face asked for, not once per view, so the highlight, the embed's place in the
  // document and the tone follow later changes, while payload and clue stay as they were at build
  // time.
  const auto faceOf = [settings, payload, shown, context](const EmbedStyle& style, qreal width) {
    const bool highlighted = isHighlighted(settings, payload.id);
    // Stays −1 without a controller or an offset, which means no place among the document's clue
    // embeds.
    int ordinal = -1;
    if (context.controller) {
      if (const auto at = context.offset()) ordinal = clueEmbedOrdinalAt(context.controller->document(), *at);
    }
    const ClueEmbedPlace place{settings.flow.get(), settings.segmentId,    settings.fieldKind,
                               settings.readOnly,   settings.readOnlyTone, settings.flow};
    const PropositionCardTone tone = clueEmbedCardTone(place, payload.id, ordinal, highlighted);
    ClueCardContent content{propositionCardColors(style.colors, highlighted, tone), std::nullopt,
                            shown.placeholder};
    // Left unset for a missing text, which makes the card draw the placeholder instead.
    if (!shown.missingText) content.displayText = flow::propositionDisplayText(shown.clue);
    const ClueCardFace face = clueCardFace(content, style.font, style.colors, width);
    return EmbedFace{face.size, face.paint};
  };
  auto view = std::make_unique<PaintedEmbedView>(
      faceOf, [settings, payload, shown](QWidget* tapped) { tapClue(settings, payload, shown, tapped); },
      QStringLiteral("proposition-embed"));
  // The traced clue decides the highlight, so the view has to hear when it changes.
  if (settings.trace) view->refreshOn(settings.trace.data(), &flow::PropositionTraceController::changed);
  return view;
}

// An argument left out keeps the present value, so this can replace a field kind, segment or flow
// but not remove one. Clearing the highlight drops only the id set; a clue being traced is still
// drawn highlighted.
std::shared_ptr<const PropositionEmbedBuilder> PropositionEmbedBuilder::copyWith(
    std::optional<flow::PropositionRefFieldKind> fieldKind, std::optional<bool> readOnly,
    std::optional<Uuid> segmentId, std::shared_ptr<const SolutionFlow> flow, bool clearHighlight) const {
  PropositionEmbedSettings settings = settings_;
  if (fieldKind) settings.fieldKind = fieldKind;
  if (readOnly) settings.readOnly = *readOnly;
  if (segmentId) settings.segmentId = segmentId;
  if (flow) settings.flow = std::move(flow);
  if (clearHighlight) settings.highlightedClueIds.reset();
  return std::make_shared<const PropositionEmbedBuilder>(std::move(settings));
}

editor::EmbedBuilderPtr makePropositionEmbedBuilder(PropositionEmbedSettings settings) {
  return std::make_shared<PropositionEmbedBuilder>(std::move(settings));
}

}  // namespace vorlen::richtext
