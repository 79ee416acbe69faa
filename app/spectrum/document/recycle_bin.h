#pragma once
// The recycle bin of the working document: the removed branches grouped into entries, the nodes that
// only a branch holds (lost with it), restoring an entry into the staging library, and the permanent
// deletion on the server, after which the server's copy replaces the document.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

class EditMindmap;

struct BranchUsage {
  bool hasUnreferencedNodes = false;
  NodePtr node;
  // Descendants none of whose parents lies outside the branch, breadth first, the top excluded.
  NodeList unreferencedNodes;
  bool operator==(const BranchUsage&) const = default;
};

// The nodes below the node that have no parent outside its branch; empty for a node the index lacks.
BranchUsage collectBranchUsage(const ServerNode& node, const EditMindmapState& state);

struct RecycleBinGroup {
  NodePtr root;
  // The root, then its removed descendants in pre-order.
  NodeList nodes;
  IdSet ids;
};

// One entry per removed node that hangs under no other removed node; removed ids without a record are
// skipped; nodes only inside a cycle of removed nodes become entries of their own.
std::vector<RecycleBinGroup> recycleBinGroupsOf(const EditMindmapState& state);

// The removed ids without the entry that holds the node (the node alone when none does).
IdList removedIdsAfterRestore(const EditMindmapState& state, const Uuid& nodeId);

// The entry leaves the recycle bin in one history step and its root joins the staging library.
void restoreRecycleBinGroup(state::StateContainer& container, const ServerNode& node);

// The server's answer to a permanent deletion becomes the only history entry, synced.
void applyDeletedNodeAnswer(EditMindmap& editMindmap, const EditSpectrum& answer);

// Deletes the node for good on the server. Syncs first when needed and stops when the state is still
// not synced then; missing ids toast and send nothing; a failure toasts "删除失败: <error>" and passes
// on, leaving document and staging library as they were.
QCoro::Task<void> deleteNodeForeverFromEditor(state::StateContainer& container, ServerNode node,
                                              QPointer<QWidget> context = nullptr);

}  // namespace vorlen::spectrum
