/*
 * Rebuilds a page's list of embed builders for one editable field. The settings of each clue
 * builder in the list are taken, overwritten with the field's segment, kind, flow and tap handler,
 * and made into a new builder at the same index. Settings that are not overwritten carry over from
 * the page's builder.
 */
#include "flow/editor/views/field_clue_builders.h"

#include "flow/canvas/card_embed_builders.h"
#include "richtext/embed_views/clue_embed_view.h"

namespace vorlen::flow_editor {

richtext::editor::EmbedBuilders fieldClueBuilders(const richtext::editor::EmbedBuilders& builders,
                                                  const SolutionFlow& flow, const Uuid& segmentId,
                                                  flow::PropositionRefFieldKind kind, ClueCardTap onTap) {
  // One copy of the flow serves the whole returned list, so its cards show the flow as it was at
  // this call; a later edit needs a new list.
  const auto shared = std::make_shared<const SolutionFlow>(flow);
  const auto bound = [&](richtext::PropositionEmbedSettings settings) {
    settings.segmentId = segmentId;
    settings.flow = shared;
    settings.fieldKind = kind;
    // An editable field traces nothing: a tap is for filling in an empty clue.
    settings.trace = nullptr;
    settings.onFill = onTap;
    return richtext::makePropositionEmbedBuilder(std::move(settings));
  };
  richtext::editor::EmbedBuilders out;
  out.reserve(builders.size() + 1);
  bool any = false;
  for (const auto& builder : builders) {
    const richtext::PropositionEmbedBuilder* clue = flow_canvas::clueEmbedBuilderOf(builder);
    if (!clue) {
      out.push_back(builder);
      continue;
    }
    any = true;
    out.push_back(bound(clue->settings()));
  }
  if (!any) out.push_back(bound({}));
  return out;
}

}  // namespace vorlen::flow_editor
