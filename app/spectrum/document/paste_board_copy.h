#pragma once
// Independent copies on the staging library: a node with all its question contents present (fetched
// from the server when only their ids are known), cloned with fresh ids, its flows filed under the
// clone's ids, put into the working document without a parent and staged. Also a node created straight
// into the staging library.
#include <qcoro/qcorotask.h>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::spectrum {

enum class ProblemContentHydrationKind {
  contentMissingInClone,
  contentNotReadyAfterHydrate,
  prefetchedMapMissing,
  remoteContentMissing
};
QString textOf(ProblemContentHydrationKind kind);

class ProblemContentHydrationException : public std::runtime_error {
 public:
  ProblemContentHydrationException(ProblemContentHydrationKind kind, const QString& message);
  ProblemContentHydrationKind kind;
  QString message;
};

enum class PasteBoardSaveAsFailureKind { remoteContentMissing, contentNotReady, unexpected };
PasteBoardSaveAsFailureKind saveAsFailureKindOf(const std::exception_ptr& error);

struct PasteBoardSaveAsResult {
  // None: success.
  std::optional<PasteBoardSaveAsFailureKind> failure;
  bool succeeded() const { return !failure; }
};

// The question with a new empty content owned by the owner (fresh temporary id), to be saved.
Problem withEmptyContentForHydration(const Problem& problem, const Uuid& ownerId);
// Fails with contentNotReadyAfterHydrate for the first question without content.
void requireHydratedProblems(const std::vector<Problem>& problems);

struct NodeClone {
  ServerNode node;
  // Every old identity text of each question (and of the document's question at its place) to the
  // clone's temporary content id.
  std::map<QString, QString> contentIds;
};
// A fresh node id, questions with fresh temporary content ids, no contentId, the old one kept as
// previousContentId, no tags. Fails with contentMissingInClone (nothing changed) when a question has no
// content.
NodeClone cloneNodeForPasteBoard(const ServerNode& node, const std::vector<Problem>& documentProblems);

// The node (the working copy's version of it when preferDocument) with every question's content present.
QCoro::Task<ServerNode> prepareNodeForCopy(state::StateContainer& container, ServerNode node,
                                           bool preferDocument = true);

// A direct copy (with the suffix "(另存)") is made of the working copy's node; a copy after editing of
// the edited node, with the editor's flow drafts merged over the document's. Never throws: a failure is
// logged and answered with its kind; what changed before it stays.
QCoro::Task<PasteBoardSaveAsResult> saveNodeAsToShelf(
    state::StateContainer& container, ServerNode node, bool appendSaveAsSuffix = false,
    std::optional<std::vector<SolutionFlow>> extraFlows = {});

// A node outside the tree into the working document and onto the staging library; nothing when it is
// staged already. False then.
bool addDetachedNodeToShelf(state::StateContainer& container, const ServerNode& node,
                            const std::optional<std::vector<SolutionFlow>>& flows);

}  // namespace vorlen::spectrum
