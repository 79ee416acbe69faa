#pragma once
// The few spectrum operations that carry behaviour beyond reading, writing and copying.
#include <QString>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen {

// The spectrum with its flows held in problemPaths only: solutionFlows is cleared.
Spectrum withProblemPaths(const Spectrum& spectrum, std::vector<SolutionFlow> flows);

// The question's raw id: its contentId, else its content's id, else a non-empty tempId.
std::optional<QString> problemStableId(const Problem& problem);

// The given id, then the temporary id that maps to it and the server id it maps to, each once.
std::vector<QString> problemRefAliases(const OrderedMap<Uuid>& problemIdMapping, const QString& id);

}  // namespace vorlen
