#pragma once
// Independent copies on the staging library: a node with all its question contents present (fetched
// from the server when only their ids are known), cloned with fresh ids, its flows filed under the
// clone's ids, put into the working document without a parent and staged. Also a node created straight
// into the staging library.
#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"
#include "spectrum/document/node_clone.h"

namespace vorlen::spectrum {

enum class PasteBoardSaveAsFailureKind { remoteContentMissing, contentNotReady, unexpected };
PasteBoardSaveAsFailureKind saveAsFailureKindOf(const std::exception_ptr& error);

struct PasteBoardSaveAsResult {
  // None: success.
  std::optional<PasteBoardSaveAsFailureKind> failure;
  bool succeeded() const { return !failure; }
};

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
