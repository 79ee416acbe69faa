/*
 * Turns the field name of an issue into pointers to the segment's own optional texts, without
 * copying them.
 */
#include "flow/model/segment_field_texts.h"

namespace vorlen::flow {

std::vector<const std::optional<QString>*> segmentDeltaTextsForField(const SolutionSegment& segment,
                                                                     const std::optional<QString>& field) {
  // No field differs from an empty name: the first yields all four texts, the second matches no
  // name and yields an empty list.
  if (!field) {
    return {&segment.narrativeDelta, &segment.derivationDelta, &segment.outputDelta,
            &segment.currentConditionsDelta};
  }
  if (*field == QLatin1String("narrative")) return {&segment.narrativeDelta};
  if (*field == QLatin1String("derivation")) return {&segment.derivationDelta};
  if (*field == QLatin1String("output")) return {&segment.outputDelta};
  if (*field == QLatin1String("matchClaims")) return {&segment.currentConditionsDelta};
  return {};
}

}  // namespace vorlen::flow
