#include "spectrum/workspace/node_editor_panel.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include "frame/feature_holders/editor_holders.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/helpers/app_log.h"
#include "frame/helpers/value_helpers.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/values/pending_links_ops.h"
#include "frame/views/empty_state_view.h"
#include "frame/views/error_message_view.h"
#include "frame/views/themed_label.h"
#include "node/checks/violation_text.h"
#include "node/fields/node_editor_overlay_host.h"
#include "node/sessions/edit_mindmap.h"
#include "node/sessions/node_edit_sessions.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/issue_locate_target.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/workspace/issue_locate.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_editor_panel_entry.h"
#include "spectrum/workspace/node_panel_views.h"
#include "spectrum/workspace/working_copy_edit_host.h"
#include "spectrum/workspace/workspace_sheet.h"

namespace vorlen::workspace {

using feature_holders::issueLocateTargetProvider;
using feature_holders::WorkspaceRightPaneMode;
using values::ModerationIssueLocateTarget;

namespace {

std::optional<QString> nonBlank(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return std::nullopt;
  return text->trimmed();
}

// The moderation marker an issue of the server's moderation came from.
const ViolationMarker* markerOf(const flow::SolutionFlowIssue& issue,
                                const std::vector<ViolationMarker>& markers) {
  if (issue.source != flow::IssueSource::serverModeration) return nullptr;
  const flow::SolutionFlowIssueLocator& l = issue.locator;
  const QString path = l.fieldPath.trimmed();
  for (const ViolationMarker& marker : markers) {
    if (node_checks::describeViolation(marker) != issue.message) continue;
    if (marker.problemContentId != l.problemContentId) continue;
    if (marker.nodeId && marker.nodeId != l.nodeId) continue;
    if (!path.isEmpty() && path != marker.field.trimmed() &&
        path != marker.fieldPath.value_or(QString()).trimmed())
      continue;
    return &marker;
  }
  return nullptr;
}

}  // namespace

NodeEditorWorkspacePanel::NodeEditorWorkspacePanel(state::StateContainer& container,
                                                   std::shared_ptr<NodeActions> actions, QWidget* parent)
    : QWidget(parent), container_(&container), actions_(std::move(actions)), pool_([](const Uuid&) {}) {
  setObjectName(QStringLiteral("nodeEditorPanel"));
  setAutoFillBackground(false);
  pages_ = new QStackedLayout(this);
  pages_->setContentsMargins(0, 0, 0, 0);

  // Centred in the pane.
  prompt_ = new QWidget;
  prompt_->setObjectName(QStringLiteral("nodeEditorPrompt"));
  auto* centred = new QVBoxLayout(prompt_);
  centred->addStretch(1);
  centred->addWidget(new views::EmptyStateView(QStringLiteral("请选择一个节点开始编辑"), std::nullopt,
                                               nullptr, nullptr, true),
                     0, Qt::AlignHCenter);
  centred->addStretch(1);
  pages_->addWidget(prompt_);
  loading_ = new QWidget;
  loading_->setObjectName(QStringLiteral("node-editor-panel-loading-empty"));
  pages_->addWidget(loading_);
  auto* missing = new views::ThemedLabel(QStringLiteral("题谱信息缺失"), views::TextRole::mutedForeground,
                                         views::TextSize::body14);
  missing->setObjectName(QStringLiteral("node-editor-panel-missing-spectrum"));
  missing->setAlignment(Qt::AlignCenter);
  missing_ = missing;
  pages_->addWidget(missing_);

  // The floating toolbar of the field the author works in, over every pooled editor; the fields' nested
  // edits work on the working copy, as on the node edit page.
  host_ =
      new node_fields::NodeEditorOverlayHost(container, true, nullptr, {workingCopyNodeEditHostOverride()});
  layers_ = new QWidget;
  layers_->setObjectName(QStringLiteral("node-editor-panel-layers"));
  layerStack_ = new QStackedLayout(layers_);
  layerStack_->setContentsMargins(0, 0, 0, 0);
  host_->setContent(layers_);
  content_ = host_;
  pages_->addWidget(content_);

  for (auto* sub : {container.watch(spectrum::mindmapEditorCapabilitiesProvider, this),
                    container.watch(spectrum::editMindmapProvider, this),
                    container.watch(node_sessions::pendingDraftNodeIdsProvider, this),
                    container.watch(spectrum::workspaceSelectedNodeProvider, this),
                    container.watch(feature_holders::workspaceRightPaneModeProvider, this),
                    container.watch(spectrum::problemIdMappingProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { refresh(); });
  }
  auto* commits = container.watch(node_sessions::nodeEditorCommitsProvider, this);
  connect(commits, &state::Subscription::changed, this, [this] {
    if (!container_ || container_->isDisposed()) return;
    if (const std::optional<node_sessions::NodeEditorCommit> commit =
            container_->read(node_sessions::nodeEditorCommitsProvider))
      takeCommit(*commit);
  });
  // The target an issue list left: carried out once the document is there, after the current event.
  const auto locatePending = [this] {
    frame::scheduleMicrotask([self = QPointer<NodeEditorWorkspacePanel>(this)] {
      if (!self || !self->container_ || self->container_->isDisposed()) return;
      // A narrow window opens the node's edit page instead (the tree's scheduler does that).
      if (!isWideLayoutWidth(self->window()->width())) return;
      const std::optional<ModerationIssueLocateTarget> target =
          self->container_->read(issueLocateTargetProvider);
      if (!target) return;
      if (!self->lastData()) return;
      self->handleLocateTarget(*target, true);
    });
  };
  for (auto* sub : {container.watch(issueLocateTargetProvider, this),
                    container.watch(spectrum::editMindmapProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, locatePending);
  }
  locatePending();
  refresh();
}

NodeEditorWorkspacePanel::~NodeEditorWorkspacePanel() {
  *alive_ = false;
  if (container_ && !container_->isDisposed())
    container_->notifier(feature_holders::workspacePaneEditorsProvider).set({});
  pool_.clear(true);
}

PanelEntryView* NodeEditorWorkspacePanel::entryFor(const Uuid& nodeId) const {
  for (const EditorSessionPoolEntry& entry : pool_.entries()) {
    if (entry.nodeId == nodeId) return qobject_cast<PanelEntryView*>(entry.view.data());
  }
  return nullptr;
}

PanelEntryView* NodeEditorWorkspacePanel::currentEntry() const {
  if (pages_->currentWidget() != content_) return nullptr;
  return qobject_cast<PanelEntryView*>(layerStack_->currentWidget());
}

std::optional<spectrum::EditMindmapState> NodeEditorWorkspacePanel::lastData() const {
  if (!container_ || container_->isDisposed()) return std::nullopt;
  return container_->notifier(spectrum::editMindmapProvider).current();
}

void NodeEditorWorkspacePanel::showPage(QWidget* page) {
  if (pages_->currentWidget() != page) pages_->setCurrentWidget(page);
}

void NodeEditorWorkspacePanel::refresh() {
  if (!container_ || container_->isDisposed()) return;
  const auto* selection = container_->peek(spectrum::workspaceSelectedNodeProvider);
  if (!selection || !*selection) {
    // Even while the document loads.
    showPage(prompt_);
    return;
  }
  const auto* value = container_->peek(spectrum::editMindmapProvider);
  const spectrum::EditMindmapState* state = value ? value->valueOrNull() : nullptr;
  if (!state) {
    if (value && value->hasError() && !value->isLoading()) {
      if (error_) {
        pages_->removeWidget(error_);
        error_->deleteLater();
      }
      error_ = new views::ErrorMessageView(value->error(), stackTraceOf(value->error()));
      pages_->addWidget(error_);
      showPage(error_);
      return;
    }
    showPage(loading_);
    return;
  }
  showData(*state);
}

void NodeEditorWorkspacePanel::switchVersion(const std::optional<qint64>& version, bool draftsPending) {
  switch (decideVersionSwitch(activeVersion_, version, draftsPending)) {
    case VersionSwitch::noop:
      deferredVersion_.reset();
      return;
    case VersionSwitch::defer:
      deferredVersion_ = version;
      return;
    case VersionSwitch::apply:
      break;
  }
  deferredVersion_.reset();
  activeVersion_ = version;
  // Every editor is built again from the document.
  pool_.clear(false);
  lastLocateKey_.reset();
  frame::scheduleMicrotask([self = QPointer<NodeEditorWorkspacePanel>(this)] {
    if (self && self->container_ && !self->container_->isDisposed())
      self->container_->notifier(feature_holders::workspaceRightPaneModeProvider).showEdit();
  });
}

void NodeEditorWorkspacePanel::showData(const spectrum::EditMindmapState& state) {
  const feature_holders::WorkspaceSelection selection =
      **container_->peek(spectrum::workspaceSelectedNodeProvider);
  const spectrum::IdSet* drafts = container_->peek(node_sessions::pendingDraftNodeIdsProvider);
  const bool draftsPending = drafts && !drafts->empty();
  switchVersion(state.spectrum->spectrumVersion, draftsPending);
  const qint64 generation = activeVersion_ && *activeVersion_ ? **activeVersion_ : -1;
  if (!state.spectrumId()) {
    showPage(missing_);
    return;
  }
  const ServerNode* docNode = state.nodeById(selection.nodeId);
  EditorSessionPoolEntry* existing = pool_.find(selection.nodeId);
  std::optional<ServerNode> node;
  if (docNode) {
    node = *docNode;
  } else if (existing && existing->embed.node) {
    node = existing->embed.node;
  }
  if (node) {
    node_sessions::NodeEmbedContext embed = workingCopyNodeContext(*container_, *node);
    const bool localChanges =
        (drafts && drafts->count(selection.nodeId)) ||
        container_->notifier(spectrum::editMindmapProvider).editedNodeIds.count(selection.nodeId) > 0;
    const EditorSessionPool::Touched touched =
        pool_.touchOrCreate(embed, selection.nodeId, selection.parentId, generation, localChanges);
    if (touched.created) {
      PanelEntryView* view = makeEntry(*touched.entry, true);
      touched.entry->view = view;
      layerStack_->addWidget(view);
    } else if (auto* view = qobject_cast<PanelEntryView*>(touched.entry->view.data())) {
      view->setParentId(selection.parentId);
    }
  }
  const bool preview =
      container_->read(feature_holders::workspaceRightPaneModeProvider) == WorkspaceRightPaneMode::preview;
  const bool structureEdits = spectrum::readMindmapEditorCapabilities(*container_).canEditStructure;
  PanelEntryView* shown = nullptr;
  for (const EditorSessionPoolEntry& entry : pool_.entries()) {
    auto* view = qobject_cast<PanelEntryView*>(entry.view.data());
    if (!view) continue;
    const bool selected = entry.nodeId == selection.nodeId;
    view->setSelected(selected);
    view->setPreview(preview);
    if (selected) shown = view;
  }
  if (shown) {
    layerStack_->setCurrentWidget(shown);
    if (const auto found = locateRequests_.find(selection.nodeId); found != locateRequests_.end())
      shown->setLocateEvent(found->second.event);
    shown->refresh(state, structureEdits);
  }
  layers_->setVisible(shown != nullptr);
  std::vector<Uuid> kept;
  for (const EditorSessionPoolEntry& entry : pool_.entries()) kept.push_back(entry.nodeId);
  container_->notifier(feature_holders::workspacePaneEditorsProvider).set(std::move(kept));
  // The selected node left the document (an undo removed it): its editor stays, locked.
  if (!docNode && !locked_) {
    locked_ = new NodeLockedOverlay(host_);
    locked_->show();
    locked_->setFocus();
  } else if (docNode && locked_) {
    locked_->deleteLater();
    locked_ = nullptr;
  }
  layers_->setEnabled(docNode != nullptr);
  showPage(content_);
}

void NodeEditorWorkspacePanel::takeCommit(const node_sessions::NodeEditorCommit& commit) {
  PanelEntryView* view = entryFor(commit.nodeId);
  if (!view || !view->body()->yieldsTo(commit)) return;
  const std::optional<spectrum::EditMindmapState> state = lastData();
  const ServerNode* node = state ? state->nodeById(commit.nodeId) : nullptr;
  // An editor opened on the committed node already (a new version built it anew) shows it.
  if (!node || view->embed().node == *node) return;
  EditorSessionPoolEntry* entry = pool_.renew(commit.nodeId, workingCopyNodeContext(*container_, *node));
  const auto* selection = container_->peek(spectrum::workspaceSelectedNodeProvider);
  const bool selected = selection && *selection && (*selection)->nodeId == commit.nodeId;
  PanelEntryView* renewed = makeEntry(*entry, selected);
  entry->view = renewed;
  layerStack_->addWidget(renewed);
  refresh();
}

PanelEntryView* NodeEditorWorkspacePanel::makeEntry(const EditorSessionPoolEntry& entry, bool selected) {
  QPointer<NodeEditorWorkspacePanel> self(this);
  PanelEntryInputs in;
  in.outer = container_.data();
  in.fieldContainer = &host_->container();
  in.embed = entry.embed;
  in.parentId = entry.parentId;
  const Uuid nodeId = entry.nodeId;
  in.onSave = [self, nodeId](ServerNode node,
                             std::shared_ptr<node_sessions::PendingChildLinks> scope) -> QCoro::Task<void> {
    if (!self) co_return;
    PanelEntryView* view = self->entryFor(nodeId);
    const std::optional<Uuid> parent = view ? view->inputsParent() : std::nullopt;
    co_await self->save(std::move(node), std::move(scope), parent);
  };
  if (const auto found = locateRequests_.find(entry.nodeId); found != locateRequests_.end()) {
    // The editor opens at the question the request names.
    in.locateEvent = found->second.event;
    in.embed.problemIndex = found->second.problemIndex.value_or(0);
  }
  in.targetOf = [self](const flow::SolutionFlowIssue& issue) -> std::optional<ModerationIssueLocateTarget> {
    return self ? self->targetOf(issue) : std::nullopt;
  };
  in.canLocate = [](const ModerationIssueLocateTarget& target, const Uuid& entryNode) {
    if (target.problemContentId || target.solutionFlowFocus()) return true;
    return target.nodeId && *target.nodeId != entryNode;
  };
  in.locate = [self](const ModerationIssueLocateTarget& target) {
    if (self) self->handleLocateTarget(target, false);
  };
  in.closePreview = [self] {
    if (self && self->container_ && !self->container_->isDisposed())
      self->container_->notifier(feature_holders::workspaceRightPaneModeProvider).showEdit();
  };
  auto* view = new PanelEntryView(std::move(in), selected);
  connect(view, &PanelEntryView::locateHandled, this,
          [this](const Uuid& node, qint64 serial) { onLocateHandled(node, serial); });
  return view;
}

QCoro::Task<void> NodeEditorWorkspacePanel::save(ServerNode node,
                                                 std::shared_ptr<node_sessions::PendingChildLinks> scope,
                                                 std::optional<Uuid> parentId) {
  QPointer<NodeEditorWorkspacePanel> self(this);
  QPointer<state::StateContainer> container = container_;
  if (!container || container->isDisposed()) co_return;
  if (!isNodeSavable(*container, node.id)) {
    showNodeNotSavableToast(*container, self.data());
    co_return;
  }
  const Uuid id = node.id;
  co_await commitNodeEditCallback(*container, self.data())(std::move(node), scope);
  if (scope) values::resetEditBuffers(*scope);
  if (!container || container->isDisposed()) co_return;
  // Nothing watches the scope itself: the watchers of the open editors (the draft marks, the save bar)
  // hear that it is empty now.
  if (scope) container->notifier(node_sessions::nodeEditSessionStackProvider).refreshTop();
  container->notifier(spectrum::workspaceSelectedNodeProvider)
      .select(feature_holders::WorkspaceSelection{id, parentId});
  container->notifier(feature_holders::workspaceRightPaneModeProvider).showEdit();
}

std::optional<ModerationIssueLocateTarget> NodeEditorWorkspacePanel::targetOf(
    const flow::SolutionFlowIssue& issue) const {
  const std::optional<spectrum::EditMindmapState> state = lastData();
  if (!state || !state->spectrumId()) return std::nullopt;
  const flow::SolutionFlowIssueLocator& l = issue.locator;
  const ViolationMarker* marker = markerOf(issue, state->violationMarkers);
  ModerationIssueLocateTarget target;
  target.spectrumId = *state->spectrumId();
  target.nodeId = l.nodeId;
  target.problemContentId = l.problemContentId;
  if (marker && nonBlank(marker->fieldPath)) {
    target.fieldPath = marker->fieldPath;
  } else if (!l.fieldPath.isEmpty()) {
    target.fieldPath = l.fieldPath;
  }
  target.scopeKind = l.scopeKind;
  if (!l.scopeRefId.isEmpty()) target.scopeRefId = l.scopeRefId;
  target.segmentId = l.segmentId;
  target.detail = l.stepKey;
  if (marker) target.locator = values::ModerationHitLocator::fromMarker(*marker);
  return target;
}

void NodeEditorWorkspacePanel::handleLocateTarget(const ModerationIssueLocateTarget& target,
                                                  bool fromPending) {
  if (!container_ || container_->isDisposed()) return;
  QPointer<NodeEditorWorkspacePanel> self(this);
  const auto clearPending = [self] {
    frame::scheduleMicrotask([self] {
      if (self && self->container_ && !self->container_->isDisposed())
        self->container_->notifier(issueLocateTargetProvider).clear();
    });
  };
  if (!target.hasTarget()) {
    if (fromPending) clearPending();
    lastLocateKey_.reset();
    return;
  }
  const std::optional<spectrum::EditMindmapState> state = lastData();
  if (!state || !state->spectrumId() || *state->spectrumId() != target.spectrumId) return;
  const QString key = target.dedupeKey();
  // Being carried out already.
  if (lastLocateKey_ == key) return;
  const std::optional<spectrum::ResolvedLocateTarget> resolved =
      spectrum::resolveLocateTarget(*state, target);
  if (!resolved) {
    showNodeNotSavableToast(*container_, this);
    if (fromPending) clearPending();
    lastLocateKey_.reset();
    return;
  }
  lastLocateKey_ = key;
  const Uuid node = resolved->node->id;
  const std::optional<int> problemIndex =
      spectrum::clampedProblemIndex(*resolved->node, resolved->problemIndex);
  frame::scheduleMicrotask([self, node, problemIndex, target, fromPending, key] {
    if (!self || !self->container_ || self->container_->isDisposed()) return;
    state::StateContainer& c = *self->container_;
    self->locateRequests_[node] = {issueLocateEventFor(target, problemIndex), problemIndex};
    c.notifier(feature_holders::workspaceLayoutProvider).ensureDual();
    c.notifier(spectrum::workspaceSelectedNodeProvider)
        .select(feature_holders::WorkspaceSelection{node, std::nullopt});
    c.notifier(feature_holders::workspaceRightPaneModeProvider).showEdit();
    const std::optional<ModerationIssueLocateTarget> pending = c.read(issueLocateTargetProvider);
    if (fromPending || (pending && pending->dedupeKey() != key))
      c.notifier(issueLocateTargetProvider).clear();
    self->lastLocateKey_.reset();
    self->refresh();
  });
}

void NodeEditorWorkspacePanel::onLocateHandled(const Uuid& nodeId, qint64 serial) {
  const auto found = locateRequests_.find(nodeId);
  if (found == locateRequests_.end() || found->second.event.serial != serial) return;
  const LocateRequest request = found->second;
  locateRequests_.erase(found);
  // The editor lets the event go, or another question's editor would take it up on a tab switch. After
  // the handling that reported it has returned.
  frame::scheduleMicrotask([self = QPointer<NodeEditorWorkspacePanel>(this), nodeId] {
    if (!self || self->locateRequests_.count(nodeId)) return;
    if (PanelEntryView* view = self->entryFor(nodeId)) view->setLocateEvent(std::nullopt);
  });
  // The editors show a place they can reach themselves.
  if (node_fields::isLocatableInNodeEditor(request.event) || !container_ || container_->isDisposed()) return;
  spectrum::showMindmapToast(
      *container_, this,
      request.problemIndex ? QStringLiteral("已定位到题目 ") + QString::number(*request.problemIndex + 1)
                           : QStringLiteral("已定位到节点"));
}

}  // namespace vorlen::workspace
