#pragma once
// A copy of a node for the staging library: a fresh node id and, for each question, a fresh temporary
// content id, so that saving the copy creates new contents on the server instead of sharing the old.
#include <QString>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "records.h"

namespace vorlen::spectrum {

enum class ProblemContentHydrationKind {
  contentMissingInClone,
  contentNotReadyAfterHydrate,
  prefetchedMapMissing,
  remoteContentMissing,
};

// "ProblemContentHydrationKind.<member>".
QString problemContentHydrationKindText(ProblemContentHydrationKind kind);

// A question whose content is missing where it must be present.
class ProblemContentHydrationException : public std::runtime_error {
 public:
  ProblemContentHydrationException(ProblemContentHydrationKind kind, QString message);
  ProblemContentHydrationKind kind() const { return kind_; }
  const QString& message() const { return message_; }
  // "ProblemContentHydrationException(<kind text>): <message>".
  QString text() const;

 private:
  ProblemContentHydrationKind kind_;
  QString message_;
};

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
