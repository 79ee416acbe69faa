#pragma once
// What the solution flow editor hands to a segment editor's toolbar for clues: the flow's clues and the
// insertions at the caret. The editor fills it; the toolbar only reads it.
#include <functional>
#include <vector>

#include "records.h"

namespace vorlen::flow {

struct ClueInsertContext {
  std::vector<SolutionProposition> clues;
  // Inserts a new empty clue at the caret; none while that is not possible.
  std::function<void()> insertEmptyClue;
  // Inserts an existing clue at the caret (linking it to the segment first when needed).
  std::function<void(const SolutionProposition& clue)> insertClue;

  bool canInsertEmptyClue() const { return bool(insertEmptyClue); }
};

}  // namespace vorlen::flow
