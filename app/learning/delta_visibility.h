#pragma once
// Whether a stored answer shows anything: its text and formulas, as the final answer draws them.
#include <QString>
#include <optional>

#include "runtime/json.h"

namespace vorlen::learning {

// The document the final-answer view draws: texts with bold, italic, underline and strike, and formulas;
// the empty document ([{"insert":"\n"}]) for anything else.
Json inlineDeltaOps(const std::optional<QString>& text);

// True when the reduced document holds a formula, or a text that is not blank once its line breaks go.
bool deltaJsonHasVisibleContent(const std::optional<QString>& text);

}  // namespace vorlen::learning
