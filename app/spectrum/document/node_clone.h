#pragma once
// A copy of a node for the staging library: a fresh node id and, for each question, a fresh temporary
// content id, so that saving the copy creates new contents on the server instead of sharing the old.
#include <QString>
#include <unordered_map>
#include <vector>

#include "records.h"
#include "spectrum/document/problem_content_hydration.h"

namespace vorlen::spectrum {

struct NodeClone {
  ServerNode node;
  // Every old identity text of a question (and of the document's question at its place) to the
  // clone's temporary content id of that question.
  std::unordered_map<QString, QString> contentIdMap;
};

// Fails with contentMissingInClone, changing nothing, when a question of the node has no content.
// documentProblems are the questions of the document's node of the same id.
NodeClone cloneNodeForPasteBoard(const ServerNode& node, const std::vector<Problem>& documentProblems);

// Fails with contentNotReadyAfterHydrate for the first question still without content.
void requireHydratedProblems(const std::vector<Problem>& problems);

// The question with a new empty content owned by the owner, under a fresh temporary id, to be sent.
Problem withEmptyContentForHydration(Problem problem, const std::optional<Uuid>& ownerId);

}  // namespace vorlen::spectrum
