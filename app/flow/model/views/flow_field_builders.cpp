/*
 * Prepares the embed builder list of a flow field: one function makes sure a formula builder is
 * there, the other hands the binding of the clue builders to the canvas code.
 */
#include "flow/model/views/flow_field_builders.h"

#include <algorithm>

#include "flow/canvas/card_embed_builders.h"
#include "richtext/embed_views/math_embed_view.h"

namespace vorlen::flow_views {

richtext::editor::EmbedBuilders withDefaultEmbedBuilders(const richtext::editor::EmbedBuilders& builders) {
  const richtext::editor::EmbedBuilderPtr math = richtext::makeMathEmbedBuilder();
  // Builders are told apart by key, so a custom formula builder also counts and keeps its place.
  // Null entries are skipped here but stay in the list.
  const bool hasMath = std::any_of(builders.begin(), builders.end(), [&](const auto& builder) {
    return builder && builder->key() == math->key();
  });
  if (hasMath) return builders;
  richtext::editor::EmbedBuilders out{math};
  out.insert(out.end(), builders.begin(), builders.end());
  return out;
}

richtext::editor::EmbedBuilders withPropositionFieldKind(const richtext::editor::EmbedBuilders& builders,
                                                         flow::PropositionRefFieldKind kind) {
  return flow_canvas::withPropositionFieldKind(builders, kind);
}

}  // namespace vorlen::flow_views
