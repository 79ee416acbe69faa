#pragma once
// Clue references in rich text as clue cards in the colours of their tone: the ledger's clue, or the text
// the embed carries, or a placeholder. A tap asks to fill an empty clue or traces the clue.
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

#include "flow/editor/proposition_trace.h"
#include "flow/model/clue_reference_kinds.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/embed_views/clue_card_tone.h"

namespace vorlen::richtext {

struct PropositionEmbedSettings {
  bool readOnly = false;
  // Asked to fill in an empty ledger clue; only without the read-only flag.
  std::function<void(const QString& clueId, QWidget* context)> onFill;
  QPointer<flow::PropositionTraceController> trace;
  std::shared_ptr<const SolutionFlow> flow;
  std::optional<QSet<Uuid>> visibleSegments;
  std::optional<Uuid> segmentId;
  std::optional<flow::PropositionRefFieldKind> fieldKind;
  // Read-only cards that still take the tone of their place.
  bool readOnlyTone = false;
  // Clue ids (lower case) drawn highlighted besides the traced one.
  std::optional<QSet<QString>> highlightedClueIds;
};

class PropositionEmbedBuilder : public editor::EmbedBuilder {
 public:
  explicit PropositionEmbedBuilder(PropositionEmbedSettings settings = {}) : settings_(std::move(settings)) {}
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  const PropositionEmbedSettings& settings() const { return settings_; }
  // The same builder with the given settings in place of its own; the highlight goes when asked. The tap
  // handling, the visible segments and the tone setting stay.
  std::shared_ptr<const PropositionEmbedBuilder> copyWith(
      std::optional<flow::PropositionRefFieldKind> fieldKind, std::optional<bool> readOnly = std::nullopt,
      std::optional<Uuid> segmentId = std::nullopt, std::shared_ptr<const SolutionFlow> flow = nullptr,
      bool clearHighlight = false) const;

 private:
  PropositionEmbedSettings settings_;
};

editor::EmbedBuilderPtr makePropositionEmbedBuilder(PropositionEmbedSettings settings = {});

// The clue card: its colours, the clue's display text (a Delta JSON text or a title) or a placeholder in
// muted italics, on one line cut with an ellipsis.
struct ClueCardContent {
  PropositionCardColors colors;
  std::optional<QString> displayText;
  QString placeholder;
};
struct ClueCardFace {
  QSizeF size;
  std::function<void(QPainter&, const QRectF&)> paint;
};
ClueCardFace clueCardFace(const ClueCardContent& content, const QFont& font, const theme::ThemeColors& colors,
                          qreal availableWidth);

}  // namespace vorlen::richtext
