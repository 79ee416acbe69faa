#pragma once
// What the author does to the mind map from the workspace: new roots, children and parents through
// the placement sheet, renaming, moving among siblings, deleting a branch, undo and redo. Every action
// is refused with a toast while a sync runs, whose answer would replace the document.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

// The node an action is for and the parent it hangs under where it was picked (none for a root).
struct NodeTarget {
  Uuid nodeId;
  std::optional<Uuid> parentId;
};

// The loaded document has the node and it is not recycled; false without a document.
bool isNodeSavable(state::StateContainer& container, const Uuid& nodeId);
// "无法保存该节点": shared by every page that saves a node from a node editor.
void showNodeNotSavableToast(state::StateContainer& container, const QPointer<QWidget>& context);
// The save callback of an editor opened on a node that may leave the document meanwhile: commits the
// node while it can be saved, else shows "无法保存该节点"; afterCommit gets the node as the document
// then holds it.
node_edit::NodeSaveCallback savableNodeEditCallback(state::StateContainer& container,
                                                    QPointer<QWidget> context,
                                                    std::function<void(const ServerNode&)> afterCommit = {});

// Held by a shared pointer: an action waiting for a sheet keeps it alive while its page goes.
class NodeActions : public std::enable_shared_from_this<NodeActions> {
 public:
  NodeActions(state::StateContainer& container, QWidget* context);

  bool loaded() const;
  bool canUndo() const;
  bool canRedo() const;
  // Kinds and places that allow the action.
  bool canAddChild(const NodeTarget& target) const;
  bool canAddParent(const NodeTarget& target) const;
  spectrum::SiblingPosition siblingPosition(const NodeTarget& target) const;

  void undo();
  void redo();
  QCoro::Task<void> addRoot();
  QCoro::Task<void> addChild(NodeTarget target);
  QCoro::Task<void> addParent(NodeTarget target);
  // Opens the node's edit page.
  QCoro::Task<void> rename(NodeTarget target);
  // Commits the new title as the title dialog does.
  QCoro::Task<void> renameTo(NodeTarget target, QString title);
  void moveTo(const NodeTarget& target, int position);
  QCoro::Task<void> deleteBranch(NodeTarget target);
  QCoro::Task<void> save();
  QCoro::Task<void> sync();

 private:
  bool refuses() const;
  spectrum::EditMindmap& mindmap() const;
  QCoro::Task<void> createThenEdit(ServerNode node);
  // The staging library the placement sheet may pick from (none where it is off).
  QPointer<state::StateContainer> pickSource() const;
  // A staged node placed at the position, then saved locally.
  QCoro::Task<void> placePicked(std::optional<Uuid> parentId, ServerNode node, int position);
  QCoro::Task<void> openEditor(ServerNode node);
  void toast(const QString& title, const QString& description = {}) const;

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> context_;
};

}  // namespace vorlen::workspace
