#pragma once
// The comparison behind draft detection: a node as an editor rebuilds it against the working copy's,
// both normalised, compared as JSON, and the two differences that are not the author's work forgiven.
#include <QString>
#include <optional>
#include <utility>

#include "records.h"
#include "runtime/json.h"
#include "spectrum/document/node_types.h"

namespace vorlen::node_sessions {

// Titles and bodies in their snapshot forms, tags sorted, missing media lists and to-do counts as empty
// and 0, questions without their content ids and update flags, contents normalised.
ServerNode normalizeNodeForDraftCompare(const ServerNode& node);
// Content and answer normalised (the answer coerced first), without id, tempId, accesses and author.
ProblemContent normalizeProblemContentForCompare(const ProblemContent& content);
bool nodesEquivalentForDraft(const ServerNode& a, const ServerNode& b);

// The first path (from `path`, "." before keys, "[i]" for items, ".length" for lists of other
// lengths) where the two values differ; keys in sorted order; none when they agree.
std::optional<QString> jsonDiffPath(const Json& x, const Json& y, const QString& path);
// Of the normalised nodes, from "root"; "unknown" when none is found.
QString firstMismatchPath(const ServerNode& a, const ServerNode& b);

// The node with the working copy's children (a child list is never an editor's draft).
ServerNode withDocumentChildren(const ServerNode* documentNode, ServerNode node);
// The working copy's questions that lack their content take it from the editor's node, by content id.
// Question nodes only; whether anything was replaced, and the node.
std::pair<bool, ServerNode> hydrateProblemsFromSession(const ServerNode& documentNode,
                                                       const ServerNode& sessionNode);

// A title, tag or question-name difference of a node not edited in this session: changed elsewhere.
bool classifyStaleFieldMismatch(const QString& path, const spectrum::IdSet& editedIds, const Uuid& nodeId);
// A question content the working copy has not loaded while the editor shows it, all else equal.
bool classifyHydrationGap(const ServerNode& rebuilt, const ServerNode& hydrated, const QString& path,
                          const spectrum::IdSet& editedIds, const Uuid& nodeId);

}  // namespace vorlen::node_sessions
