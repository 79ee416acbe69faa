#pragma once
// References from question contents to nodes: the node-reference embeds inside a question's content
// and answer, kept with the document so that a referenced node is not deleted from under its question.
#include <optional>
#include <vector>

#include "records.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::spectrum {

// The question's contentId, else its content's id, else its content's tempId read as a UUID.
std::optional<Uuid> problemContentIdOf(const Problem& problem);

// The node id a Delta operation references (lower case), or none when it is no node-reference embed.
std::optional<Uuid> nodeIdOfNodesEmbed(const Json& operation);

// One fresh reference per node-reference embed of each question's content, then of its answer.
std::vector<ProblemContentNodeRef> extractProblemContentNodeRefs(const ServerNode& node);

// The references of other questions, followed by the node's own as derived now.
std::vector<ProblemContentNodeRef> refreshProblemContentNodeRefs(
    const std::vector<ProblemContentNodeRef>& references, const ServerNode& node);

// The node and question position whose content has the id (its contentId or its content's id); none
// when the index knows no such content.
struct ProblemContentLocation {
  NodePtr node;
  int problemIndex = 0;
};
std::optional<ProblemContentLocation> findProblemContentLocation(const MindMapIndex& index,
                                                                 const Uuid& problemContentId);

}  // namespace vorlen::spectrum
