#include "node/sessions/node_editor_dirty_controller.h"

#include "frame/phase/frame_phase.h"
#include "node/sessions/history_bridge.h"
#include "spectrum/document/edit_mindmap.h"

namespace vorlen::node_sessions {

bool isPendingNode(state::StateContainer& container, const Uuid& nodeId) {
  const auto* value = container.peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* mindmap = value ? value->valueOrNull() : nullptr;
  return mindmap && mindmap->document->pendingNodeIds.count(nodeId) > 0;
}

struct NodeEditorDirtyController::Books {
  Inputs inputs;
  bool mounted = true;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::optional<Uuid> nodeId;
  std::optional<Uuid> baselineNodeId;
  bool firstChangeDone = false;
  bool refreshScheduled = false;
  // Keeps the node's dirty holder while the body lives.
  std::unique_ptr<QObject> watchOwner;

  state::StateContainer* container() const {
    state::StateContainer* c = inputs.outer.data();
    return c && !c->isDisposed() ? c : nullptr;
  }
  NodeEditorSessionDirty* dirty() const {
    state::StateContainer* c = container();
    if (!c || !nodeId) return nullptr;
    return &c->notifier(nodeEditorSessionDirtyProvider(*nodeId));
  }

  void releaseNode() {
    if (NodeEditorSessionDirty* d = dirty()) d->release(inputs.bodyKey);
  }

  void watchNode() {
    watchOwner = std::make_unique<QObject>();
    if (state::StateContainer* c = container())
      c->watch(nodeEditorSessionDirtyProvider(*nodeId), watchOwner.get());
  }

  void refresh() {
    if (NodeEditorSessionDirty* d = dirty()) refreshEditorDirty(*d, inputs.currentPayload(), inputs.bodyKey);
  }

  void historyStep() {
    if (inputs.embeddedInPanel || !nodeId) return;
    NodeEditorSessionDirty* d = dirty();
    if (!d || !d->stateOf(inputs.bodyKey).baselinePresent) return;
    state::StateContainer* c = container();
    if (!isPendingNode(*c, *nodeId)) return;
    c->notifier(pendingDraftToHistoryBridgeProvider).schedule(*nodeId);
  }

  void firstChangeStep(QWidget* focus) {
    if (firstChangeDone) return;
    firstChangeDone = true;
    const bool hadFocus = focus && focus->hasFocus();
    if (state::StateContainer* c = container()) c->notifier(spectrum::editMindmapProvider).markUnsaved();
    if (!hadFocus) return;
    QPointer<QWidget> field(focus);
    // The working copy's change may rebuild the views around the field: give its caret back.
    frame::addPostFrameCallback([field, alive = std::weak_ptr<bool>(alive)] {
      if (alive.expired() || !field || field->hasFocus()) return;
      field->setFocus();
    });
  }

  void markEdited() {
    if (state::StateContainer* c = container())
      c->notifier(spectrum::editMindmapProvider).markNodeEdited(*nodeId);
  }
};

NodeEditorDirtyController::NodeEditorDirtyController(Inputs inputs) : books_(std::make_shared<Books>()) {
  books_->inputs = std::move(inputs);
}

NodeEditorDirtyController::~NodeEditorDirtyController() {
  books_->mounted = false;
  books_->alive.reset();
  books_->releaseNode();
  books_->watchOwner.reset();
}

std::optional<Uuid> NodeEditorDirtyController::nodeId() const {
  return books_->nodeId;
}

void NodeEditorDirtyController::scheduleDirtyRefresh() {
  if (books_->refreshScheduled) return;
  books_->refreshScheduled = true;
  frame::addPostFrameCallback([books = books_] {
    books->refreshScheduled = false;
    if (books->mounted) books->refresh();
  });
}

void NodeEditorDirtyController::onBuild(const Uuid& nodeId) {
  if (books_->nodeId != nodeId) {
    if (books_->nodeId) books_->releaseNode();
    books_->nodeId = nodeId;
    books_->watchNode();
  }
  if (books_->baselineNodeId != nodeId) {
    frame::addPostFrameCallback([books = books_, nodeId] {
      if (!books->mounted || books->nodeId != nodeId || books->baselineNodeId == nodeId) return;
      NodeEditorSessionDirty* d = books->dirty();
      if (!d) return;
      captureEditorBaseline(*d, books->inputs.currentPayload(), books->inputs.bodyKey);
      books->baselineNodeId = nodeId;
      const NodeSaveRequest now = books->inputs.currentPayload();
      refreshEditorDirty(*d, now, books->inputs.bodyKey);
      if (payloadDiffersFromBaseline(*d, now, books->inputs.bodyKey)) {
        books->markEdited();
        books->firstChangeStep(nullptr);
      }
    });
  }
  scheduleDirtyRefresh();
}

void NodeEditorDirtyController::onContentChanged(QWidget* focus) {
  NodeEditorSessionDirty* d = books_->dirty();
  if (!d) return;
  const NodeSaveRequest now = books_->inputs.currentPayload();
  scheduleDirtyRefresh();
  if (!payloadDiffersFromBaseline(*d, now, books_->inputs.bodyKey)) return;
  books_->markEdited();
  books_->firstChangeStep(focus);
  books_->historyStep();
}

void NodeEditorDirtyController::onQuestionsChanged() {
  scheduleDirtyRefresh();
  books_->historyStep();
}

void NodeEditorDirtyController::captureBaselineNow() {
  if (NodeEditorSessionDirty* d = books_->dirty())
    captureEditorBaseline(*d, books_->inputs.currentPayload(), books_->inputs.bodyKey);
}

void NodeEditorDirtyController::captureBaseline(NodeSaveRequest payload) {
  NodeEditorSessionDirty* d = books_->dirty();
  if (!d) return;
  captureEditorBaseline(*d, std::move(payload), books_->inputs.bodyKey);
  refreshEditorDirty(*d, books_->inputs.currentPayload(), books_->inputs.bodyKey);
}

NodeEditorConfirmDecision NodeEditorDirtyController::confirmDecision() const {
  NodeEditorSessionDirty* d = books_->dirty();
  state::StateContainer* c = books_->container();
  if (!d || !c) return decideConfirmButton(false, false, false, books_->inputs.embeddedInPanel);
  // A holder left by an earlier editor of the node still shows its baseline until this one takes its own.
  const NodeEditorSessionDirtyState own = d->stateOf(books_->inputs.bodyKey);
  const bool baseline = own.baselinePresent && books_->baselineNodeId == books_->nodeId;
  return decideConfirmButton(baseline, own.dirty, isPendingNode(*c, *books_->nodeId),
                             books_->inputs.embeddedInPanel);
}

}  // namespace vorlen::node_sessions
