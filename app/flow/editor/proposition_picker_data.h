#pragma once
// What a clue picker lists and what its picks do; the flow editor builds it for the field being edited,
// the ledger list for its own panel. The picker only reads it.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "delta.h"
#include "flow/model/id_index.h"
#include "records.h"

namespace vorlen::flow {

struct PropositionPickerData {
  SolutionFlow flow;
  // The clues listed: the whole ledger, or one segment's clues.
  std::vector<SolutionProposition> propositions;
  // The segment of the field being edited; its group is marked "当前".
  std::optional<Uuid> currentSegmentId;
  // Segment id text to step label.
  IdMap<QString> stepLabels;
  // Inserts the clue into the field being edited.
  std::function<void(const SolutionProposition&)> onInsert;
  // Creates a clue from the document at the field's caret (a blank one only with allowEmpty).
  std::function<void(const richtext::Delta& document, bool allowEmpty)> onInsertEmpty;
  std::function<void(const SolutionProposition&)> onEdit;
  std::function<bool(const SolutionProposition&)> canDelete;
  std::function<void(const SolutionProposition&)> onDelete;
  // Remembers the field's caret before the focus moves into the picker (with keepExisting only when
  // none is stored).
  std::function<void(bool keepExisting)> saveFieldSelection;
};

}  // namespace vorlen::flow
