#pragma once
// Where a grade button's self-assessment goes, decided from the page state alone: the next question, a
// draft with the answer revealed, the clean-run study, the node's grade, or nothing.
#include <optional>

#include "learning/learning_page_state.h"

namespace vorlen::learning {

struct UnderstandDispatch {
  enum class Kind {
    none,
    // Review: the next question, once the answer shows with a draft pending.
    nextProblem,
    // The next question, then the mastered notice (learn or review form).
    nextProblemMastered,
    saveDraftAndShowAnswer,
    reviewUnderstand,
    cleanRunStudy,
    learnUnderstand,
    // The independent re-do passed.
    passCleanRun,
  };
  Kind kind = Kind::none;
  UnderstandType type = UnderstandType::easy;
  bool afterCleanRun = false;

  bool operator==(const UnderstandDispatch&) const = default;
};

UnderstandDispatch dispatchUnderstand(const LearningPageState& state, UnderstandType type,
                                      bool cleanRunPassInFlight);

}  // namespace vorlen::learning
