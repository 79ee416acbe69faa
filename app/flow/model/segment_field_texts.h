#pragma once
// Which Delta texts of a segment an issue's field names, for finding the segment that holds what the
// issue points at.
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::flow {

// The segment's texts for the field, in the order to try them, read in place (each may be absent):
// "narrative", "derivation" and "output" their own text, "matchClaims" the current conditions (the
// claims' premises as text), none all four (narrative, derivation, output, conditions), any other
// name nothing. The pointers live as long as the segment.
std::vector<const std::optional<QString>*> segmentDeltaTextsForField(const SolutionSegment& segment,
                                                                     const std::optional<QString>& field);

}  // namespace vorlen::flow
