#pragma once
// The embed builders of one editable field of the flow editor: the page's builders with the clue card
// bound to the field's segment, kind and the working flow (cards show the ledger's current text), and a
// tap on the card of an empty clue asking for its title.
#include <QString>
#include <QWidget>
#include <functional>

#include "flow/model/clue_reference_kinds.h"
#include "records.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::flow_editor {

using ClueCardTap = std::function<void(const QString& clueId, QWidget* tapped)>;

// Every clue builder of the list is replaced by an editable one for the field (no trace link); without
// any, one is appended. The other builders keep their places.
richtext::editor::EmbedBuilders fieldClueBuilders(const richtext::editor::EmbedBuilders& builders,
                                                  const SolutionFlow& flow, const Uuid& segmentId,
                                                  flow::PropositionRefFieldKind kind, ClueCardTap onTap);

}  // namespace vorlen::flow_editor
