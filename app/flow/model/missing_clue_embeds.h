#pragma once
// Clue cards whose clue the ledger lacks: a deleted clue's card written back by an old copy or a lost
// edit. Nothing can show or open them, so the save takes them out and the sync names them.
#include <optional>

#include "id_index.h"
#include "records.h"

namespace vorlen::flow {

// The ids (lower-cased) of clues named by an embed in a segment's texts, an evidence premise or a
// clue's content that the ledger does not hold, in scan order.
IdSet missingClueEmbedIds(const SolutionFlow& flow);
// The flow without those embeds; nothing when it has none.
std::optional<SolutionFlow> withoutMissingClueEmbeds(const SolutionFlow& flow);

}  // namespace vorlen::flow
