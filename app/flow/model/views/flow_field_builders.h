#pragma once
// The embed builders of one flow field: the editor's list with a formula builder in front when it has
// none, and its clue builders bound to the field's kind.
#include "flow/model/clue_reference_kinds.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::flow_views {

// The list itself when it holds a formula builder; else a default one first, then the list.
richtext::editor::EmbedBuilders withDefaultEmbedBuilders(const richtext::editor::EmbedBuilders& builders);
// Every clue builder (also one wrapped for a card) copied with the kind; the others stay.
richtext::editor::EmbedBuilders withPropositionFieldKind(const richtext::editor::EmbedBuilders& builders,
                                                         flow::PropositionRefFieldKind kind);

}  // namespace vorlen::flow_views
