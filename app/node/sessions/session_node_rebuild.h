#pragma once
// The node as an open editor shows it, rebuilt from its live controllers: what the save writes and what
// draft detection compares with the working copy.
#include <QString>
#include <optional>
#include <vector>

#include "node/sessions/node_session_editors.h"
#include "records.h"
#include "richtext/delta.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::node_sessions {

inline constexpr char kProblemCountMismatchText[] = "Problem content counts do not match problem data";

// The question's flow among the flows: with a mapping, over the ref id's aliases, a later match
// replacing the chosen one only with strictly more segments; without one, the question flow of the
// trimmed ref id.
std::optional<SolutionFlow> resolveProblemSolutionFlow(const std::vector<SolutionFlow>& flows,
                                                       const spectrum::ProblemIdMapping& mapping,
                                                       const QString& refId);

// The document's operations as JSON text without obsolete flow-reference embeds; a document that holds
// no such embed is encoded once, as it is.
QString documentJsonWithoutFlowReferences(const richtext::Delta& document);

// Questions from their editors (or, for one whose editor has not loaded, the stored content), to-dos
// counted; lecture and guide bodies from the body editor. Throws StateError "Problem content counts do
// not match problem data" when the questions and the content holder disagree.
ServerNode buildNodeFromSessionEditors(const NodeSessionEditors& editors);

}  // namespace vorlen::node_sessions
