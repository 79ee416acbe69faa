#pragma once
// The identities a question is known by (content id, content id of its embedded content, temporary
// id) and the mapping from temporary ids to the ids the server gave, as the document, its flows and
// the sync use them.
#include <optional>
#include <set>
#include <vector>

#include "records.h"

namespace vorlen::spectrum {

// Temporary problem id (text) to server problem id, in the order the server gave them.
using ProblemIdMapping = OrderedMap<Uuid>;

// "id-" with the content id (else the embedded content's id), else "temp-" with the temporary id.
std::optional<QString> problemIdentityKey(const Problem& problem);

// By key, then by the trimmed key, then the first entry whose trimmed key equals it.
std::optional<Uuid> lookupMappedProblemId(const ProblemIdMapping& mapping, const QString& key);
// The trimmed temporary id of the first entry that maps to the id.
std::optional<QString> tempIdForMappedProblemId(const ProblemIdMapping& mapping, const QString& id);

// The question's identifying texts, trimmed and non-empty: stable id, contentId, content id, tempId.
std::set<QString> problemKeySet(const Problem& problem);

// "<scope kind>::<trimmed scopeRefId>".
QString flowScopeKey(const SolutionFlow& flow);
// Copies keyed by scope: per key the flow with more segments wins, the second list's on a tie; a flow
// of the second list that wins keeps the first one's id.
std::vector<SolutionFlow> mergeSolutionFlowsByScope(const std::vector<SolutionFlow>& first,
                                                    const std::vector<SolutionFlow>& second);
// Question flows filed under a mapped temporary id are filed under the server id, then deduplicated.
std::vector<SolutionFlow> remapFlowsWithMapping(const std::vector<SolutionFlow>& flows,
                                                const ProblemIdMapping& mapping);

}  // namespace vorlen::spectrum
