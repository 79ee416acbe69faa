#pragma once
// What the author does with a node of a branch that is about to be deleted for good: keep it by
// referencing it from the staging library, or send its branch to the recycle bin. Both are ordinary
// history steps, so they can be undone.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

// The removed ids without the node's subtree (the node included); none when nothing of it is removed.
std::optional<MindmapDocumentPatch> removeSubtreeFromRecycleBinPatch(const EditMindmapState& state,
                                                                     const ServerNode& node);

// The node leaves its place under the parent (the whole branch with a single parent, else only that
// link) and the staging library references it; from the recycle bin its subtree also leaves the removed
// ids. True when the staging library held it already. Nothing to move: "没有可回收的节点", nothing else
// changes.
bool referenceNodeIntoPasteBoard(state::StateContainer& container, const ServerNode& node,
                                 const ServerNode& parent, bool fromRecycleBin,
                                 const QPointer<QWidget>& context = nullptr);

// The node's branch goes to the recycle bin, unless the node also hangs under another parent ("节点仍被
// 其他分支引用，无法直接删除") or nothing of it can be recycled ("没有可回收的节点"). A root shown as its
// own parent skips the parent check. True when the step was recorded.
bool moveBranchToRecycleBin(state::StateContainer& container, const ServerNode& node,
                            const ServerNode& parent, const QPointer<QWidget>& context = nullptr);

}  // namespace vorlen::spectrum
