#pragma once
// The embed builders of one card's bodies: the host's builders with its clue builder replaced by one
// bound to the card (read-only, the working flow, the trace, the card's segment and the tone of the
// clue relative to it), and the copies of such lists for one segment or one field kind.
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "flow/editor/proposition_trace.h"
#include "flow/model/clue_reference_kinds.h"
#include "richtext/editor/embed_builder.h"
#include "richtext/embed_views/clue_embed_view.h"

namespace vorlen::flow_canvas {

using richtext::editor::EmbedBuilderPtr;
using richtext::editor::EmbedBuilders;

// The card wrapper: exactly one clue builder, made for one card.
class CardClueEmbedBuilder : public richtext::editor::EmbedBuilder {
 public:
  explicit CardClueEmbedBuilder(std::shared_ptr<const richtext::PropositionEmbedBuilder> inner)
      : inner_(std::move(inner)) {}
  QString key() const override { return inner_->key(); }
  std::unique_ptr<richtext::editor::EmbedView> build(
      const richtext::editor::EmbedContext& context) const override {
    return inner_->build(context);
  }
  QString plainText(const richtext::editor::EmbedNode& node) const override {
    return inner_->plainText(node);
  }
  const richtext::PropositionEmbedBuilder& inner() const { return *inner_; }

 private:
  std::shared_ptr<const richtext::PropositionEmbedBuilder> inner_;
};

// The clue builder of a list entry, direct or inside a card wrapper; null for any other builder.
const richtext::PropositionEmbedBuilder* clueEmbedBuilderOf(const EmbedBuilderPtr& builder);

// The host's other builders in their order, then the card's own clue builder (wrapped). Its highlighted
// ids are `clueEmbedIds` when given, else those of the host's first clue builder; so is its field kind.
EmbedBuilders cardEmbedBuilders(const EmbedBuilders& host, const std::shared_ptr<const SolutionFlow>& flow,
                                flow::PropositionTraceController* trace, const Uuid& segmentId,
                                const std::optional<QSet<QString>>& clueEmbedIds);

// Every clue builder copied for the segment: read-only when asked (then it keeps its trace, an editable
// copy drops it), with the flow when one is given. Without any clue builder, a flow adds a plain
// read-only one at the end.
EmbedBuilders withPropositionEmbedBuilder(const EmbedBuilders& builders, const Uuid& segmentId,
                                          bool readOnly = false,
                                          const std::shared_ptr<const SolutionFlow>& flow = nullptr);
// Every clue builder (also a wrapped one) copied with the field kind; the others unchanged.
EmbedBuilders withPropositionFieldKind(const EmbedBuilders& builders, flow::PropositionRefFieldKind kind);

}  // namespace vorlen::flow_canvas
