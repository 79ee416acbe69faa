/*
 * Turns a user's commands on the mind map into changes of the document held by the state
 * container, and into saves. Queries such as canUndo read the current document. A typical edit
 * asks refuses(), looks the node up by id, awaits a sheet, checks again and then changes the
 * document. New nodes pass through createThenEdit, which saves locally and opens the editor;
 * staged ones pass through placePicked. The container and the context widget are weak pointers
 * that can turn null during any await, so what was read before a wait is not relied on after it.
 */
#include "spectrum/workspace/node_actions.h"

#include "delta_json.h"
#include "frame/helpers/app_log.h"
#include "node/sessions/node_edit_sessions.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/delete_branch_sheet.h"
#include "spectrum/workspace/mindmap_tree_layout.h"
#include "spectrum/workspace/node_referenced_dialog.h"
#include "spectrum/workspace/placement_sheet.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

using spectrum::EditMindmapState;

// False while no document is loaded, for an id the document lacks, and for a node whose id is
// still found but is listed in removedNodeIds.
bool isNodeSavable(state::StateContainer& container, const Uuid& nodeId) {
  const std::optional<EditMindmapState> state = container.notifier(spectrum::editMindmapProvider).current();
  return state && state->nodeById(nodeId) && !spectrum::containsId(state->document->removedNodeIds, nodeId);
}

void showNodeNotSavableToast(state::StateContainer& container, const QPointer<QWidget>& context) {
  spectrum::showMindmapToast(
      container, context, QStringLiteral("无法保存该节点"),
      QStringLiteral("该节点可能已被删除或移入回收站，或当前题谱版本尚未同步到最新状态。"));
}

node_edit::NodeSaveCallback savableNodeEditCallback(state::StateContainer& container,
                                                    QPointer<QWidget> context,
                                                    std::function<void(const ServerNode&)> afterCommit) {
  // The callback can be called long after this function has returned, so it keeps a weak pointer
  // rather than the reference.
  QPointer<state::StateContainer> held(&container);
  node_edit::NodeSaveCallback commit = commitNodeEditCallback(container, context);
  // The captures live in the callback object, not in the coroutine's frame, so the callback has to
  // stay alive until the task it returned has finished.
  return [held, context, commit, afterCommit](
             ServerNode node, std::shared_ptr<node_sessions::PendingChildLinks> scope) -> QCoro::Task<void> {
    // A node that cannot be saved is dropped before commit runs. The toast needs a live container
    // and a live widget; without them the call ends silently.
    if (!held || held->isDisposed() || !isNodeSavable(*held, node.id)) {
      if (held && !held->isDisposed() && context) showNodeNotSavableToast(*held, context);
      co_return;
    }
    // The id is copied first because the next statement moves the node away.
    const Uuid id = node.id;
    co_await commit(std::move(node), std::move(scope));
    // The commit may have suspended, so the container is checked again and the node is read back
    // from the document. If it is gone by then, afterCommit is not called.
    if (!afterCommit || !held) co_return;
    const std::optional<EditMindmapState> state = held->notifier(spectrum::editMindmapProvider).current();
    if (const ServerNode* saved = state ? state->nodeById(id) : nullptr) afterCommit(*saved);
  };
}

NodeActions::NodeActions(state::StateContainer& container, QWidget* context)
    : container_(&container), context_(context) {}

spectrum::EditMindmap& NodeActions::mindmap() const {
  return container_->notifier(spectrum::editMindmapProvider);
}

bool NodeActions::loaded() const {
  return container_ && mindmap().current().has_value();
}

void NodeActions::toast(const QString& title, const QString& description) const {
  if (container_) spectrum::showMindmapToast(*container_, context_, title, description);
}

// True without a container or a document, so a false result also tells the caller that
// requireState() may be used until the next await.
bool NodeActions::refuses() const {
  if (!container_ || !loaded()) return true;
  return container_->read(spectrum::mindmapSaveServiceProvider)->refusesEdits(context_);
}

// loaded() has to come first: mindmap() dereferences the container without a check of its own.
bool NodeActions::canUndo() const {
  const auto s = loaded() ? mindmap().current() : std::nullopt;
  return s && s->canUndo;
}

bool NodeActions::canRedo() const {
  const auto s = loaded() ? mindmap().current() : std::nullopt;
  return s && s->canRedo;
}

bool NodeActions::canAddChild(const NodeTarget& target) const {
  if (!loaded()) return false;
  const ServerNode* node = mindmap().requireState().nodeById(target.nodeId);
  return node && node->kind != ServerNodeKind::section;
}

// A parent can be put above a root alone. The target must name no parent and the index must know
// none either, so a node picked as a root that also hangs under another node is refused.
bool NodeActions::canAddParent(const NodeTarget& target) const {
  if (!loaded() || target.parentId) return false;
  const EditMindmapState& s = mindmap().requireState();
  return s.nodeById(target.nodeId) && s.index().parentsOf(target.nodeId).empty();
}

// Gives a default position when the document or the node is absent. A null parent is passed both
// for a root and for a parent id the document no longer has.
spectrum::SiblingPosition NodeActions::siblingPosition(const NodeTarget& target) const {
  if (!loaded()) return {};
  const EditMindmapState& s = mindmap().requireState();
  const ServerNode* node = s.nodeById(target.nodeId);
  if (!node) return {};
  return spectrum::siblingPositionOf(s, *node, target.parentId ? s.nodeById(*target.parentId) : nullptr);
}

// canUndo() is asked first, so with nothing to undo the save service is not consulted.
void NodeActions::undo() {
  if (!canUndo() || refuses()) return;
  mindmap().undo();
}

void NodeActions::redo() {
  if (!canRedo() || refuses()) return;
  mindmap().redo();
}

QPointer<state::StateContainer> NodeActions::pickSource() const {
  if (!container_ || !spectrum::readMindmapEditorCapabilities(*container_).canUsePasteBoard) return nullptr;
  return container_;
}

QCoro::Task<void> NodeActions::placePicked(std::optional<Uuid> parentId, ServerNode node, int position) {
  // Holds the object in the coroutine frame across the awaits. shared_from_this() throws
  // std::bad_weak_ptr if no shared pointer owns the object.
  auto self = shared_from_this();
  // A true result ends the action here; the local save below runs after a false one.
  if (mindmap().placeNode(parentId, node, position, context_)) co_return;
  auto service = container_->read(spectrum::mindmapSaveServiceProvider);
  try {
    co_await service->saveLocal(true);
  } catch (...) {
    toast(QStringLiteral("保存到本地失败：") + errorText(std::current_exception()));
  }
}

QCoro::Task<void> NodeActions::createThenEdit(ServerNode node) {
  auto self = shared_from_this();
  // The new node is saved before its editor opens, so that an editor closed by a crash loses nothing.
  auto service = container_->read(spectrum::mindmapSaveServiceProvider);
  // A failed save is reported but does not stop the action: the node is already in the document
  // and its editor still opens.
  try {
    co_await service->saveLocal(true);
  } catch (...) {
    toast(QStringLiteral("保存到本地失败：") + errorText(std::current_exception()));
  }
  // The page or the document may have gone during the save. The node is then looked up by id, so
  // that the editor gets its present content and not the copy passed in.
  if (!context_ || !container_ || !mindmap().current()) co_return;
  const ServerNode* current = mindmap().requireState().nodeById(node.id);
  if (!current) co_return;
  // A new node's page: leaving it commits the node's draft.
  co_await openEditor(*current);
}

QCoro::Task<void> NodeActions::openEditor(ServerNode node) {
  auto self = shared_from_this();
  if (!container_ || !context_) co_return;
  // The pane may hold unsaved work on the node: the page starts from what the author sees there, so
  // that its confirm carries that work along.
  if (std::optional<ServerNode> live = node_sessions::unsavedEditorNode(*container_, node.id))
    node = std::move(*live);
  // A named task (GCC 12, docs/architecture.md).
  auto opening = hostOpenNodeEditor(*container_, context_, workingCopyNodeContext(*container_, node));
  co_await std::move(opening);
}

QCoro::Task<void> NodeActions::addRoot() {
  auto self = shared_from_this();
  if (refuses()) co_return;
  // One place more than there are roots: with three roots the sheet gets 4, so the new one can
  // also go last.
  const int count = int(mindmap().requireState().index().rootEdges().size()) + 1;
  const auto choice =
      co_await choosePlacement(context_, count, true, QStringLiteral("AddRootNodeBottomSheet"), pickSource());
  // The sheet can stay open for a while, in which a sync may start or the document may go, so the
  // refusal is tested a second time before anything is inserted.
  if (!choice || !container_ || refuses()) co_return;
  if (choice->picked) {
    co_await placePicked(std::nullopt, *choice->picked, choice->position);
    co_return;
  }
  ServerNode node = newNodeOfKind(choice->kind, spectrum::readEditSpectrumOwnerId(*container_));
  mindmap().insertRootNode(node, choice->position);
  co_await createThenEdit(node);
}

QCoro::Task<void> NodeActions::addChild(NodeTarget target) {
  auto self = shared_from_this();
  if (refuses() || !canAddChild(target)) co_return;
  const int count = int(mindmap().requireState().index().childEdgesUnder(target.nodeId).size()) + 1;
  const auto choice = co_await choosePlacement(context_, count, true, {}, pickSource());
  // The target may have been deleted while the sheet was open; inserting under it needs a node
  // that still exists.
  if (!choice || !container_ || refuses() || !mindmap().requireState().nodeById(target.nodeId)) co_return;
  if (choice->picked) {
    co_await placePicked(target.nodeId, *choice->picked, choice->position);
    co_return;
  }
  ServerNode node = newNodeOfKind(choice->kind, spectrum::readEditSpectrumOwnerId(*container_));
  mindmap().insertChildNode(choice->position, node, target.nodeId);
  co_await createThenEdit(node);
}

QCoro::Task<void> NodeActions::addParent(NodeTarget target) {
  auto self = shared_from_this();
  if (refuses() || !canAddParent(target)) co_return;
  // The new parent takes the place of one root, hence a single position. No pick source is passed,
  // so the choice is used for its kind alone.
  const auto choice = co_await choosePlacement(context_, 1, false);
  if (!choice || !container_ || refuses() || !canAddParent(target)) co_return;
  const EditMindmapState& s = mindmap().requireState();
  // Starts as a root edge at position 1 and is replaced by the target's real root edge if the
  // index has one. It is a copy, so it does not depend on the index once the insertion changes the
  // document.
  spectrum::MindMapEdge edge{target.nodeId, std::nullopt, 1};
  for (const spectrum::MindMapEdge& root : s.index().rootEdges()) {
    if (root.childId == target.nodeId) edge = root;
  }
  ServerNode node = newNodeOfKind(choice->kind, spectrum::readEditSpectrumOwnerId(*container_));
  mindmap().insertParentNode(node, target.nodeId, edge);
  co_await createThenEdit(node);
}

QCoro::Task<void> NodeActions::rename(NodeTarget target) {
  auto self = shared_from_this();
  if (refuses()) co_return;
  const ServerNode* node = mindmap().requireState().nodeById(target.nodeId);
  if (!node) co_return;
  co_await openEditor(*node);
}

QCoro::Task<void> NodeActions::renameTo(NodeTarget target, QString title) {
  auto self = shared_from_this();
  if (refuses() || !container_) co_return;
  if (!isNodeSavable(*container_, target.nodeId)) {
    showNodeNotSavableToast(*container_, context_);
    co_return;
  }
  // Not null: isNodeSavable has just found the node and nothing is awaited in between.
  const ServerNode* now = mindmap().requireState().nodeById(target.nodeId);
  // Works on a copy, so the other fields are committed as they stand. The title loses its outer
  // spaces and is stored as delta JSON, not as plain text.
  ServerNode renamed = *now;
  renamed.title = richtext::plainTextToDeltaJson(title.trimmed());
  co_await container_->read(spectrum::mindmapSaveServiceProvider)->commitNodeEdit(renamed, {}, context_);
}

void NodeActions::moveTo(const NodeTarget& target, int position) {
  if (refuses()) return;
  const ServerNode* node = mindmap().requireState().nodeById(target.nodeId);
  // Positions count from 1 here and from 0 in the call: position 3 is passed on as 2.
  if (node) mindmap().moveAmongSiblings(*node, target.parentId, position - 1);
}

QCoro::Task<void> NodeActions::deleteBranch(NodeTarget target) {
  auto self = shared_from_this();
  if (refuses()) co_return;
  // A copy, not a reference: node and parent point into it and are still used while the dialog is
  // awaited, when the live document may change.
  const EditMindmapState state = mindmap().requireState();
  const ServerNode* node = state.nodeById(target.nodeId);
  if (!node) co_return;
  const ServerNode* parent = target.parentId ? state.nodeById(*target.parentId) : nullptr;
  // References are looked for between the node and its parent, so a root skips this test. If any
  // block the deletion, the dialog lists them and nothing is deleted.
  if (parent) {
    const spectrum::BranchDeleteBlockers blockers =
        spectrum::findBranchDeleteBlockers(*node, *parent, state.document->problemContentNodeRefs);
    if (blockers.blocked) {
      auto showing =
          showNodeReferencedDialog(container_, context_, *node, spectrum::blockingReferences(blockers),
                                   state.spectrumId().value_or(0), state.index());
      co_await std::move(showing);
      co_return;
    }
  }
  const std::optional<spectrum::IdList> board = spectrum::pasteBoardIds(*container_);
  const bool inPasteBoard = board && spectrum::containsId(*board, target.nodeId);
  spectrum::BranchDeleteOptions options;
  // A node that is also on the paste board is deleted with the default options and without a
  // question. A missing board counts as not holding it.
  if (!inPasteBoard) {
    // Recycling is offered for a root or a node with one parent; with two parents or more the
    // sheet is told it may not be.
    const bool mayRecycle = state.index().parentsOf(target.nodeId).size() < 2;
    const auto chosen = co_await chooseBranchDeletion(context_, mayRecycle);
    if (!chosen || !container_ || refuses()) co_return;
    options = *chosen;
  }
  // The earlier pointer belongs to the copied state, which may be outdated after the sheet, so the
  // node is fetched from the live document.
  const ServerNode* current = mindmap().requireState().nodeById(target.nodeId);
  if (!current) co_return;
  const bool done = mindmap().deleteBranch(options, *current, target.parentId);
  if (!done) toast(QStringLiteral("没有可回收的节点"));
}

QCoro::Task<void> NodeActions::save() {
  auto self = shared_from_this();
  if (!container_) co_return;
  auto service = container_->read(spectrum::mindmapSaveServiceProvider);
  // Does nothing while saving is disabled. An exception from the save is not caught here and
  // reaches whoever awaits the task.
  if (!service->saveEnabled()) co_return;
  co_await service->save(context_);
}

QCoro::Task<void> NodeActions::sync() {
  auto self = shared_from_this();
  if (!container_) co_return;
  auto service = container_->read(spectrum::mindmapSaveServiceProvider);
  if (!service->syncEnabled()) co_return;
  // Swallowing the exception lets the task end normally, so callers cannot tell a failed sync from
  // a finished one.
  try {
    co_await service->sync(context_);
  } catch (...) {
    // The sync has shown its toast.
  }
}

}  // namespace vorlen::workspace
