/*
 * Builds the mind map editing page and keeps it in step with the state container. Provider changes
 * run two refresh routines: one updates bars, headers and the loading or error areas, the other
 * rebuilds the tree's index and drawing options unless a stored key shows nothing changed. Input
 * goes the other way: clicks and keys on the tree change the shared selection, run commands by id,
 * or open a sheet, menu or compare page. One canvas and one set of bars move between a wide and a
 * compact body as the width changes. During a rollback compare, editing gestures are ignored.
 */
#include "spectrum/workspace/workspace_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "frame/errors/app_error.h"
#include "frame/helpers/value_helpers.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/error_message_view.h"
#include "frame/views/icon_view.h"
#include "frame/views/kit_button.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/page_navigator.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "node/sessions/edit_mindmap.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/edit_session.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/mindmap_toasts.h"
#include "spectrum/document/node_menu_sessions.h"
#include "spectrum/document/notice_dialog.h"
#include "spectrum/document/paste_board.h"
#include "spectrum/document/save_service.h"
#include "spectrum/document/structure_edges.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/canvas_style.h"
#include "spectrum/workspace/edit_lock_views.h"
#include "spectrum/workspace/errata_readiness.h"
#include "spectrum/workspace/exit_confirm.h"
#include "spectrum/workspace/first_tree_guide.h"
#include "spectrum/workspace/issue_locate.h"
#include "spectrum/workspace/node_actions.h"
#include "spectrum/workspace/node_card_text.h"
#include "spectrum/workspace/node_command_target.h"
#include "spectrum/workspace/node_context_menu_view.h"
#include "spectrum/workspace/node_editor_panel.h"
#include "spectrum/workspace/node_menu_host.h"
#include "spectrum/workspace/node_sheet.h"
#include "spectrum/workspace/rollback_actions.h"
#include "spectrum/workspace/snapshot_compare_page.h"
#include "spectrum/workspace/version_conflict_dialog.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_canvas.h"
#include "spectrum/workspace/workspace_commands.h"
#include "spectrum/workspace/workspace_split_view.h"
#include "spectrum/workspace/workspace_style.h"

namespace vorlen::workspace {

using spectrum::EditMindmapState;
using spectrum::NodeSyncVisualState;

// Widgets come first, then the connections, then the first fill. The order matters because
// chooseBody, refreshChrome and refreshTree at the end use the members made above. Several widgets
// start without a parent and get one when a layout takes them in.
WorkspacePage::WorkspacePage(state::StateContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container), actions_(std::make_shared<NodeActions>(container, this)) {
  setObjectName(QStringLiteral("mindmapWorkspacePage"));
  QPointer<WorkspacePage> self(this);
  status_ = new spectrum::EditorStatusWatch(container, this);

  tree_ = new MindmapTreeView(this);
  tree_->setEmptyPlaceholder(new FirstTreeGuideCard);
  canvas_ = new WorkspaceCanvas(container, tree_, this);

  // The guarded pointer makes a press after the page is gone do nothing. This task completes at
  // once; the exit dialog runs in a coroutine of its own.
  auto* back = new views::HeaderBackButton([self]() -> QCoro::Task<> {
    if (self) self->exit();
    co_return;
  });
  back->setObjectName(QStringLiteral("mindmapExitButton"));
  exitButton_ = back;
  lockHint_ = new EditLockCheckingHint(container);
  saveBar_ = new SaveSyncBar(container);
  errata_ = new ErrataPublishReadiness(container);
  errata_->hide();
  banner_ = new PublishInModerationBanner(container);
  trailing_ = new QWidget;
  trailing_->setObjectName(QStringLiteral("workspaceStatusColumn"));
  auto* trailingColumn = new QVBoxLayout(trailing_);
  trailingColumn->setContentsMargins(0, 0, 0, 0);
  trailingColumn->setSpacing(canvas_style::kColumnGap);

  mindmapPanel_ = new QWidget;
  mindmapPanel_->setObjectName(QStringLiteral("mindmapPanel"));
  mindmapPanelLayout_ = new QVBoxLayout(mindmapPanel_);
  mindmapPanelLayout_->setContentsMargins(0, 0, 0, 0);
  panelError_ = new QLabel(mindmapPanel_);
  panelError_->setObjectName(QStringLiteral("mindmapPanelError"));
  panelError_->hide();
  mindmapPanelLayout_->addWidget(panelError_);
  // While the first load runs: empty areas in place of the map, keyed for checks from outside.
  panelLoading_ = new QWidget(mindmapPanel_);
  panelLoading_->setObjectName(QStringLiteral("mindmap-panel-loading-empty"));
  panelLoading_->hide();
  mindmapPanelLayout_->addWidget(panelLoading_, 1);
  rightPane_ = new NodeEditorWorkspacePanel(container, actions_);
  split_ = new WorkspaceSplitView(container, mindmapPanel_, rightPane_);

  compactPage_ = new QWidget;
  compactPage_->setObjectName(QStringLiteral("compactMindmapEditorPage"));
  auto* compactColumn = new QVBoxLayout(compactPage_);
  compactColumn->setContentsMargins(0, 0, 0, 0);
  compactColumn->setSpacing(0);
  buildCompactHeader();
  compactColumn->addWidget(compactHeader_);
  compactBodyLayout_ = new QVBoxLayout;
  compactBodyLayout_->setContentsMargins(0, 0, 0, 0);
  compactError_ = new views::ThemedLabel(QString(), views::TextRole::destructive, views::TextSize::body14);
  compactError_->setObjectName(QStringLiteral("compactEditorError"));
  compactError_->setAlignment(Qt::AlignCenter);
  compactError_->hide();
  compactBodyLayout_->addWidget(compactError_);
  compactLoading_ = new QWidget;
  compactLoading_->setObjectName(QStringLiteral("edit-mindmap-canvas-empty"));
  compactLoading_->hide();
  compactBodyLayout_->addWidget(compactLoading_, 1);
  compactColumn->addLayout(compactBodyLayout_, 1);

  // Both bodies exist for the whole life of the page and the stack shows one of them; chooseBody
  // moves the shared canvas and bars into that one.
  bodies_ = new QStackedLayout(this);
  bodies_->addWidget(split_);
  bodies_->addWidget(compactPage_);

  lockConflicts_ = new EditLockConflictListener(container, this);
  conflicts_ = new VersionConflictWatcher(container, this);

  // The cast is unchecked, so the canvas must hand out a QCheckBox here; refreshTree relies on the
  // same.
  auto* showIndex = static_cast<QCheckBox*>(canvas_->indexToggle());
  // The provider's change comes back through refreshTree, which sets the box again. The loop ends
  // there, since setChecked with an unchanged value emits no signal.
  connect(showIndex, &QCheckBox::toggled, this, [this](bool on) {
    if (container_) container_->notifier(showNodeIndexProvider).set(on);
  });

  // An exception must not leave a slot and enter Qt's event loop, so the tap runs under guarded.
  connect(tree_, &MindmapTreeView::nodeClicked, this, [this](const TreeSelection& node) {
    guarded("WorkspacePage.tap", [this, node] { tapNode(node); });
  });
  connect(tree_, &MindmapTreeView::selectionMoved, this, [this](const TreeSelection& node) { select(node); });
  connect(tree_, &MindmapTreeView::backgroundClicked, this, [this] { select(std::nullopt); });
  connect(tree_, &MindmapTreeView::nodeDoubleClicked, this, [this](const TreeSelection& node) {
    // The first press of a double click opened the sheet of a narrow page already.
    if (compact_ || inRollback()) return;
    select(node);
    runNodeCommand(QStringLiteral("node.edit"), node);
  });
  connect(tree_, &MindmapTreeView::nodeContextMenu, this,
          [this](const TreeSelection& node, const QPoint& at) { openNodeMenu(node, at); });

  status_->onChanged = [this] { refreshChrome(); };
  connect(container.watch(spectrum::editMindmapProvider, this), &state::Subscription::changed, this,
          [this] { refreshTree(); });
  // These feed the tree beside the document. A watch alone does not cause a redraw: refreshTree
  // returns early unless the change also shows in TreeKey.
  for (auto* sub :
       {container.watch(spectrum::workspaceSelectedNodeProvider, this),
        container.watch(showNodeIndexProvider, this), container.watch(rollbackCompareProvider, this),
        container.watch(nodeWorkflowMarksProvider, this),
        container.watch(node_sessions::pendingDraftNodeIdsProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { refreshTree(); });
  }
  // The paste board counts in the sync plan and the rollback state sets the save bar's mode, so a
  // change of either rebuilds the chrome.
  for (auto* sub : {container.watch(spectrum::pasteBoardProvider, this),
                    container.watch(node_sessions::rollbackProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] { refreshChrome(); });
  }
  // The bar's draft state comes from the open editors, which the document's status does not show: an
  // editor that closes after its save leaves the document as it was.
  for (auto* sub : {container.watch(node_sessions::nodeEditSessionStackProvider, this),
                    container.watch(node_sessions::pendingDraftNodeIdsProvider, this)}) {
    connect(sub, &state::Subscription::changed, this, [this] {
      // Refreshes only when the answer flips. With two drafts open, closing one leaves the answer
      // true and the bar as it is; closing the second makes it false and refreshes.
      if (container_ &&
          container_->notifier(spectrum::editMindmapProvider).hasPendingNodeDrafts() != shownDrafts_)
        refreshChrome();
    });
  }
  // The load that made this page may have set the notice already: it is told now and on each change.
  auto tellCacheNotice = [this] {
    const auto* notice = container_ ? container_->peek(spectrum::mindmapCacheNoticeProvider) : nullptr;
    // A null pointer means the provider has no value, an empty optional that there is nothing to
    // tell.
    if (!notice || !*notice) return;
    spectrum::showMindmapToast(*container_, this, **notice);
    // Cleared after the toast has used the text, since notice points into the container. The
    // clearing may call this lambda again, which then finds an empty notice and returns.
    container_->notifier(spectrum::mindmapCacheNoticeProvider).clear();
  };
  connect(container.watch(spectrum::mindmapCacheNoticeProvider, this), &state::Subscription::changed, this,
          tellCacheNotice);
  // Deferred to the event loop so that the toast appears after the constructor has finished. With
  // the page as context object, the call is dropped if the page is destroyed first.
  QTimer::singleShot(0, this, tellCacheNotice);
  // Lets eventFilter see the tree's key and focus events before the tree handles them.
  tree_->installEventFilter(this);
  issueLocate_ = new IssueLocateScheduler(container, this);
  // Comes before the refreshes because the canvas and the bars sit in neither body until it has
  // run.
  chooseBody();
  refreshChrome();
  refreshTree();
  tree_->setFocus();
}

// Places just the title and the warning. chooseBody puts the back button in front and appends the
// rest, so the row reads: back, title, warning, lock hint, errata, save bar. The title's stretch
// of 1 gives it the spare width.
void WorkspacePage::buildCompactHeader() {
  compactHeader_ = new QWidget;
  compactHeader_->setObjectName(QStringLiteral("compactEditorHeader"));
  compactHeader_->setFixedHeight(style::kHeaderHeight);
  auto* row = new QHBoxLayout(compactHeader_);
  row->setContentsMargins(style::kHeaderPadding, 0, style::kHeaderPadding, 0);
  row->setSpacing(style::kHeaderSpacing);
  auto* title = new views::ThemedLabel(QString(), views::TextRole::foreground, views::TextSize::large16,
                                       compactHeader_);
  title->setObjectName(QStringLiteral("workspaceTitle"));
  title->setWeight(600);
  compactTitle_ = title;
  row->insertWidget(0, compactTitle_, 1);
  compactWarning_ = new views::IconView(views::AppIcon::info, style::kToolIconSize,
                                        views::IconRole::destructive, compactHeader_);
  compactWarning_->setObjectName(QStringLiteral("saveBarWarning"));
  compactWarning_->hide();
  row->addWidget(compactWarning_);
}

WorkspacePage::~WorkspacePage() = default;

// Covers the synchronous part of a step. A coroutine that the step starts and that fails after its
// first wait needs its own catch, as in exit, tapNode and openSnapshotCompare.
template <class F>
void WorkspacePage::guarded(const char* label, F&& step) {
  try {
    step();
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt, QString::fromLatin1(label),
                           errors::ErrorDisplayMode::toast, this);
  }
}

// CommandContext holds a container and a view but no node, so the node is set as the command
// target around the launch. launchCommand reports a handler's failure itself, hence no guarded
// here.
void WorkspacePage::runNodeCommand(const QString& id, const TreeSelection& node) {
  if (!container_) return;
  // The command reads its target before it first waits.
  withNodeCommandTarget(*container_, NodeTarget{node.nodeId, node.parentId}, [&] {
    launchCommand(id, {container_, this});
  });
}

// A provider without a value and an empty selection both come back as none. The parent id goes
// with the node id, so a selection names the node under one particular parent.
std::optional<TreeSelection> WorkspacePage::selection() const {
  const auto* selected = container_ ? container_->peek(spectrum::workspaceSelectedNodeProvider) : nullptr;
  if (!selected || !*selected) return std::nullopt;
  return TreeSelection{(*selected)->nodeId, (*selected)->parentId};
}

// Writes to the provider and not to the tree: the provider's watch runs refreshTree, which sets
// the tree's own selection. None clears the selection.
void WorkspacePage::select(const std::optional<TreeSelection>& node) {
  if (!container_) return;
  std::optional<spectrum::WorkspaceSelection> value;
  if (node) value = spectrum::WorkspaceSelection{node->nodeId, node->parentId};
  container_->notifier(spectrum::workspaceSelectedNodeProvider).select(value);
}

QLabel* WorkspacePage::statusLabel() const {
  return saveBar_->statusLabel();
}

// Null while the compact body is shown, though the split view still exists, so callers must test
// the result.
WorkspaceSplitView* WorkspacePage::splitView() const {
  return compact_ ? nullptr : split_;
}

void WorkspacePage::chooseBody() {
  // A page without a width yet is judged by its window's width.
  const bool compact = !isWideLayoutWidth(width() > 0 ? width() : window()->width());
  // Every resize comes through here, so an unchanged choice must not move the widgets again.
  // bodyChosen_ lets the first call pass even when compact_ already holds the same value.
  if (bodyChosen_ && compact == compact_) return;
  bodyChosen_ = true;
  compact_ = compact;
  auto* trailingColumn = static_cast<QVBoxLayout*>(trailing_->layout());
  if (compact) {
    // The compact header holds the back button, the title, the hint and the bar's buttons.
    auto* row = static_cast<QHBoxLayout*>(compactHeader_->layout());
    // The canvas drops its chrome before the header row takes the back button, so that two owners
    // do not place the same widget.
    canvas_->setChrome(nullptr, nullptr, QMargins());
    // Adding a widget to a layout removes it from the layout it was in, so the moves below need no
    // explicit removal in either direction.
    row->insertWidget(0, exitButton_);
    row->addWidget(lockHint_);
    row->addWidget(errata_);
    row->addWidget(saveBar_);
    exitButton_->show();
    saveBar_->setShowsLabel(false);
    compactBodyLayout_->addWidget(banner_);
    compactBodyLayout_->addWidget(canvas_, 1);
    bodies_->setCurrentWidget(compactPage_);
  } else {
    trailingColumn->addWidget(lockHint_, 0, Qt::AlignRight);
    trailingColumn->addWidget(errata_, 0, Qt::AlignRight);
    trailingColumn->addWidget(saveBar_, 0, Qt::AlignRight);
    saveBar_->setShowsLabel(true);
    // The moderation banner belongs to the compact body; without an id it has nothing to show for
    // the wide one.
    banner_->setSpectrumId(std::nullopt);
    mindmapPanelLayout_->addWidget(canvas_, 1);
    canvas_->setChrome(exitButton_, trailing_,
                       QMargins(canvas_style::kTreePaddingLeft, canvas_style::kTreePaddingTop,
                                canvas_style::kTreePaddingRight, canvas_style::kTreePaddingBottom));
    bodies_->setCurrentWidget(split_);
  }
  // Qt hides a widget when its parent changes, so the canvas is shown again here. refreshChrome
  // then hides it if the document is still loading or has failed.
  canvas_->show();
  refreshChrome();
}

void WorkspacePage::refreshChrome() {
  if (!container_) return;
  ++chromeBuilds_;
  const std::optional<spectrum::MindmapEditorStatus>& status = status_->view();
  // One of three states holds: loaded, failed or loading. A status wins over the others, so a
  // document already shown stays up even if the watch also holds an error. Without a status, a
  // missing error counts as loading.
  const bool failed = !status && !status_->isLoading() && status_->error();
  // The server's own words for a failure it described, not its record.
  const QString errorText = failed ? views::ErrorMessageView::textOf(status_->error()) : QString();
  const bool loading = !status && !failed;
  // The object name changes with the state, so a lookup by name has to expect both names.
  setObjectName(loading && compact_ ? QStringLiteral("edit-mindmap-page-loading-shell")
                                    : QStringLiteral("mindmapWorkspacePage"));
  panelLoading_->setVisible(loading && !compact_);
  compactLoading_->setVisible(loading && compact_);
  // A failed state: the error in the panel (or the compact title), a warning for the bar.
  canvas_->setVisible(!failed && !loading);
  panelError_->setVisible(failed && !compact_);
  panelError_->setText(errorText);
  compactError_->setVisible(failed && compact_);
  compactError_->setText(QStringLiteral("错误: ") + errorText);
  compactWarning_->setVisible(failed && compact_);
  const spectrum::MindmapEditorCapabilities caps = spectrum::readMindmapEditorCapabilities(*container_);
  saveBar_->setVisible(!!status && caps.canSaveAndSync);
  errata_->setVisible(!!status && caps.isErrata);
  // With a status present the error is passed as null, so a loaded toolbar shows no leftover
  // failure. Without one, undo and redo come out false and the state is not touched.
  canvas_->toolbar()->showState(ToolbarState{.loaded = !!status,
                                             .error = status ? nullptr : status_->error(),
                                             .canUndo = status && status->state().canUndo,
                                             .canRedo = status && status->state().canRedo,
                                             .canEditStructure = caps.canEditStructure,
                                             .canUsePasteBoard = caps.canUsePasteBoard});
  // The code below reads the document. The save bar, the errata view and the canvas that it would
  // fill have been hidden above, so their old content does not show.
  if (!status) {
    compactTitle_->setText(failed ? errorText : QString());
    return;
  }
  const EditMindmapState& state = status->state();
  const QString name = state.spectrum->spectrumName.trimmed();
  // A name of " 集合 " gives "题谱 集合"; a blank name gives an empty title, not the bare prefix.
  compactTitle_->setText(name.isEmpty() ? QString() : QStringLiteral("题谱 ") + name);
  spectrum::EditMindmap& mindmap = container_->notifier(spectrum::editMindmapProvider);
  // Remembers the answer the bar is built from; the draft watches in the constructor compare
  // against it to decide whether a refresh is due.
  shownDrafts_ = mindmap.hasPendingNodeDrafts();
  const spectrum::NodeSyncStatus plan = status->nodeSyncPlan(shownDrafts_, mindmap.hasPasteBoardChanges());
  saveBar_->showStatus(SaveSyncStatus::of(plan, state.isSyncing, rollbackModeOn(*container_)),
                       caps.canSaveAndSync);
  // Tells the bar separately whether there is a difference to sync and whether rollback mode is
  // on, as either can change alone.
  if (const auto* rollback = container_->peek(node_sessions::rollbackProvider))
    saveBar_->showRollback(rollback->syncDiff() != nullptr, rollback->enabled);
  errata_->showInputs({.spectrumId = state.spectrumId(),
                       .productId = container_->read(spectrum::routeSpectrumProductIdProvider),
                       .isSyncing = state.isSyncing,
                       .historyLength = state.historyLength,
                       .hasUnsavedChanges = state.hasUnsavedChanges,
                       .hasPendingDrafts = mindmap.hasPendingNodeDrafts()});
  // Gets the id in the compact body alone; none keeps the banner empty in the wide one.
  banner_->setSpectrumId(compact_ ? state.spectrumId() : std::nullopt);
  canvas_->showStatus(*status);
}

void WorkspacePage::refreshTree() {
  if (!container_) return;
  const std::optional<EditMindmapState> state = container_->notifier(spectrum::editMindmapProvider).current();
  const bool* showIndex = container_->peek(showNodeIndexProvider);
  auto* toggle = static_cast<QCheckBox*>(canvas_->indexToggle());
  // Set before the document is tested, so the box follows its provider even while nothing is
  // loaded.
  toggle->setChecked(showIndex && *showIndex);
  // Without a document the tree keeps its last picture and key; refreshChrome handles the loading
  // and error views.
  if (!state) return;
  const spectrum::MindmapTreeDocumentView view(*state);
  const std::optional<RollbackCompareMarks>& rollback = container_->read(rollbackCompareProvider);
  const NodeWorkflowMarks& marks = container_->read(nodeWorkflowMarksProvider);
  const spectrum::IdSet* drafts = container_->peek(node_sessions::pendingDraftNodeIdsProvider);
  // Holds the inputs whose change must redraw the tree. The selection is one of them, so selecting
  // another node also rebuilds the index and options, not just the highlight.
  TreeKey key{view.fingerprint(),
              state->savedLocally,
              state->document->pendingNodeIds,
              drafts ? *drafts : spectrum::IdSet{},
              selection(),
              showIndex && *showIndex,
              rollback,
              marks};
  // One edit can set off several watches; the later calls find the same key and stop here.
  if (treeKey_ == key) return;
  // Stored before the build, so a build that throws is not repeated until some input changes.
  treeKey_ = std::move(key);
  ++treeBuilds_;
  LayoutOptions options;
  options.showIndex = showIndex && *showIndex;
  // Taken by value because the functions below stay with the tree and may be called after the
  // container has moved on to a newer state.
  const EditMindmapState snapshot = view.state();
  if (rollback) {
    // A compare shows every node as synced.
    options.syncStateOf = [](const ServerNode&) { return NodeSyncVisualState::synced; };
  } else {
    // The badge rule of every node, with the drafts of the open editors.
    options.syncStateOf = [snapshot, drafts = drafts ? *drafts : spectrum::IdSet{}](const ServerNode& node) {
      return nodeCardSyncState(snapshot, node, drafts.count(node.id) > 0);
    };
  }
  try {
    // A compare that brings its own index is drawn from it, otherwise the working document's index
    // is drawn. Later steps use displayed and so follow the same choice.
    std::shared_ptr<const spectrum::MindMapIndex> displayed =
        rollback && rollback->index ? rollback->index : snapshot.sharedIndex();
    // Edges are compared with the cloud copy; a copy whose index does not build compares with nothing.
    std::shared_ptr<const spectrum::MindMapIndex> synced;
    // Catches StateError alone, leaving synced null; any other exception goes to the outer handler
    // and ends the rebuild.
    try {
      synced = std::make_shared<const spectrum::MindMapIndex>(
          spectrum::MindMapIndex::build(snapshot.spectrum->nodes, snapshot.spectrum->rootNodeOrder, true));
    } catch (const state::StateError&) {
    }
    auto sets = std::make_shared<const spectrum::DocumentStructureSets>(
        spectrum::DocumentStructureSets::of(*snapshot.document));
    auto sync = std::make_shared<const spectrum::StructureEdgeSyncContext>(spectrum::StructureEdgeSyncContext{
        displayed.get(), synced.get(), snapshot.document->pendingNodeIds, rollback.has_value()});
    auto draft = std::make_shared<const spectrum::StructureDraftEdgeContext>(
        spectrum::StructureDraftEdgeContext{snapshot.document.get(), displayed.get(), sets.get()});
    if (rollback) {
      // A compare draws what differs from the snapshot, not what waits for the cloud.
      auto compare = std::make_shared<const RollbackCompareMarks>(*rollback);
      // The functions share a copy of the marks because rollback refers to the container's value,
      // which may be replaced while the tree still draws.
      options.diffStatusOf = [compare](const ServerNode& node) { return compare->statusOf(node.id); };
      options.ghostOf = [compare](const ServerNode& node) { return compare->ghostIds.count(node.id) > 0; };
    } else {
      // sync and draft hold raw pointers into displayed, synced, sets and the snapshot's document.
      // The body does not name those owners, but capturing them keeps the pointers valid for as
      // long as the tree keeps the function. Dropping a capture that looks unused would leave them
      // dangling.
      options.branchLineOf = [snapshot, displayed, synced, sets, sync, draft](const ServerNode& parent,
                                                                              const ServerNode& child) {
        return spectrum::branchLineStyleFor(*sync, *draft, parent, child);
      };
      options.destructiveOf = [snapshot, displayed, sets, draft](const ServerNode& node) {
        return spectrum::structureDraftSurfaceOf(*draft, node.id) ==
               spectrum::StructureDraftNodeSurfaceAppearance::destructiveStructural;
      };
    }
    if (!marks.flaggedIds.empty()) {
      auto flagged = std::make_shared<const spectrum::IdSet>(marks.flaggedIds);
      options.flaggedOf = [flagged](const ServerNode& node) { return flagged->count(node.id) > 0; };
    }
    if (!marks.remarks.empty()) {
      auto remarks = std::make_shared<const std::unordered_map<Uuid, QString>>(marks.remarks);
      options.remarkOf = [remarks](const ServerNode& node) {
        const auto found = remarks->find(node.id);
        return found == remarks->end() ? QString() : found->second;
      };
    }
    const NodeIssueCheck check = container_->read(nodeIssueCheckProvider);
    // Works out the blocking texts for the whole index at once, so that drawing a node needs just
    // a lookup.
    auto issueTexts =
        std::make_shared<const BlockingIssueTexts>(blockingIssueTexts(check, snapshot, displayed->nodes()));
    options.issueTextOf = [snapshot, displayed, check, issueTexts](const ServerNode& node) {
      // The table is keyed by the node's address, so it matches references into displayed and not
      // equal copies; the captured index keeps those addresses valid. A node not found there is
      // checked on its own, and without a check function the text is empty.
      const auto found = issueTexts->find(&node);
      if (found != issueTexts->end()) return found->second;
      return check ? blockingIssueText(check(snapshot, node), node) : QString();
    };
    tree_->setIndex(displayed, options);
  } catch (...) {
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("WorkspacePage.refreshTree"), errors::ErrorDisplayMode::silent);
  }
  // Nothing is selected in a compare.
  tree_->setSelection(rollback ? std::nullopt : selection());
}

void WorkspacePage::exit() {
  if (!container_) return;
  // The lambda captures nothing and takes its data as parameters: parameters live in the
  // coroutine's frame, while captures would die with the temporary lambda at the end of this
  // statement. Nobody awaits the task, so it has to catch its own failures.
  [](QPointer<QWidget> page, QPointer<state::StateContainer> container) -> QCoro::Task<void> {
    try {
      if (container) co_await confirmExitMindmapEditor(page, *container);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, QStringLiteral("WorkspacePage.exit"),
                             errors::ErrorDisplayMode::toast, page);
    }
  }(QPointer<QWidget>(this), container_);
}

// Returns copies, so the result stays valid when the document changes. An unknown node gives none,
// while a parent id that is not found still gives the node, just without a parent.
std::optional<std::pair<ServerNode, std::optional<ServerNode>>> WorkspacePage::nodesOf(
    const TreeSelection& node) const {
  if (!container_) return std::nullopt;
  const std::optional<EditMindmapState> state = container_->notifier(spectrum::editMindmapProvider).current();
  const ServerNode* found = state ? state->nodeById(node.nodeId) : nullptr;
  if (!found) return std::nullopt;
  std::optional<ServerNode> parent;
  if (node.parentId) {
    if (const ServerNode* p = state->nodeById(*node.parentId)) parent = *p;
  }
  return std::pair{*found, parent};
}

bool WorkspacePage::inRollback() const {
  return container_ && container_->read(rollbackCompareProvider).has_value();
}

// Takes one of three ways: a compare opens the snapshot page, a narrow window opens the node
// sheet, and a wide one opens the editor in the right pane.
void WorkspacePage::tapNode(const TreeSelection& node) {
  if (!container_) return;
  if (inRollback()) {
    openSnapshotCompare(node);
    return;
  }
  const auto nodes = nodesOf(node);
  // The node may have left the document since the tree was drawn; such a tap is ignored.
  if (!nodes) return;
  if (!isWideLayoutWidth(window()->width())) {
    // Node and parent are passed by value, since the sheet can stay open while the document
    // changes. The parameters keep them alive across the wait, as in exit.
    [](QPointer<QWidget> page, QPointer<state::StateContainer> container,
       std::shared_ptr<NodeActions> actions, ServerNode node,
       std::optional<ServerNode> parent) -> QCoro::Task<> {
      try {
        auto showing = showNodeSheet(page, container, actions, std::move(node), std::move(parent));
        co_await std::move(showing);
      } catch (...) {
        errors::reportAppError(std::current_exception(), std::nullopt,
                               QStringLiteral("WorkspacePage.nodeSheet"), errors::ErrorDisplayMode::toast,
                               page);
      }
    }(this, container_, actions_, nodes->first, nodes->second);
    return;
  }
  // The right pane needs a place before the node is opened in it, so a single layout becomes dual
  // first; other layouts are left as they are.
  if (container_->read(feature_holders::workspaceLayoutProvider).layout ==
      feature_holders::WorkspaceLayout::single)
    container_->notifier(feature_holders::workspaceLayoutProvider).ensureDual();
  select(node);
  spectrum::openNodeContextMenu(*container_, nodes->first, nodes->second);
  container_->notifier(feature_holders::workspaceRightPaneModeProvider).showEdit();
}

// Needs a live container_, which tapNode tests before calling.
void WorkspacePage::openSnapshotCompare(const TreeSelection& tapped) {
  const std::optional<RollbackCompareMarks>& rollback = container_->read(rollbackCompareProvider);
  const std::optional<EditMindmapState> state = container_->notifier(spectrum::editMindmapProvider).current();
  if (!rollback || !state) return;
  // A compare may show a node that the working document no longer has, so its own index is asked
  // when there is one. The pointer leads into shared data and is copied into the inputs below.
  const ServerNode* shown =
      rollback->index ? rollback->index->nodeById(tapped.nodeId) : state->nodeById(tapped.nodeId);
  if (!shown) return;
  SnapshotComparePageInputs inputs;
  inputs.node = *shown;
  // A document without an id is passed on as 0.
  inputs.spectrumId = state->spectrumId().value_or(0);
  inputs.index = rollback->index ? rollback->index : state->sharedIndex();
  inputs.nodeDiffers = nodeChangedSinceSync(*state, *shown);
  QPointer<state::StateContainer> container = container_;
  QPointer<QWidget> page(this);
  // The callbacks run later from the compare page, so they hold copies and guarded pointers. If
  // the container is gone by then, they do nothing.
  inputs.onInherit = [container, page, node = *shown, spectrumId = inputs.spectrumId,
                      differs = inputs.nodeDiffers](SnapshotLayer layer) -> QCoro::Task<void> {
    if (!container) co_return;
    co_await inheritSnapshotLayer(*container, page, node, spectrumId, differs, layer);
  };
  // Restoring is offered for ghost nodes alone; for others onRestore stays empty.
  if (rollback->ghostIds.count(shown->id)) {
    inputs.onRestore = [container, page, node = *shown]() -> QCoro::Task<void> {
      if (!container) co_return;
      co_await restoreDeletedBranch(*container, page, node);
    };
  }
  [](state::StateContainer& container, QPointer<QWidget> page,
     SnapshotComparePageInputs inputs) -> QCoro::Task<> {
    try {
      co_await showSnapshotComparePage(container, page, std::move(inputs));
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt,
                             QStringLiteral("WorkspacePage.snapshotCompare"), errors::ErrorDisplayMode::toast,
                             page);
    }
  }(*container_, page, std::move(inputs));
}

void WorkspacePage::openNodeMenu(const TreeSelection& node, const QPoint& globalPos) {
  if (!container_ || inRollback()) return;
  showNodeCommandMenu(this, globalPos, NodeTarget{node.nodeId, node.parentId}, *container_);
}

// Returning true keeps an event from the tree. Keys that handleNodeKey does not use return false
// and reach the tree as usual; focus events are noted here and always passed on.
bool WorkspacePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress)
    return handleNodeKey(static_cast<QKeyEvent*>(event));
  if (watched == tree_ && event->type() == QEvent::FocusIn && container_) {
    // The mind map's keys hold while the tree has the focus.
    container_->notifier(views::activeScopeProvider).enter(views::AppFocusScope::mindmap);
  }
  if (watched == tree_ && event->type() == QEvent::FocusOut && container_) {
    const auto* scope = container_->peek(views::activeScopeProvider);
    // The scope is cleared only if it is still the mind map's. If an editor or dialog has claimed
    // it before this event arrives, its claim stays.
    if (scope && scope->scope == views::AppFocusScope::mindmap)
      container_->notifier(views::activeScopeProvider).enter(views::AppFocusScope::none);
  }
  return QWidget::eventFilter(watched, event);
}

void WorkspacePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWidget* focused = QApplication::focusWidget();
  // Focus already inside the page is kept, so showing the page again does not pull the cursor out
  // of a field in use.
  if (!focused || !isAncestorOf(focused)) tree_->setFocus();
}

void WorkspacePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The body is settled before the issue scheduler reconsiders, so that it meets the layout of the
  // new width.
  chooseBody();
  if (issueLocate_) issueLocate_->reconsider();
}

// Returns true when the key is used up and false to leave it to the tree. Without a selection no
// key is taken.
bool WorkspacePage::handleNodeKey(QKeyEvent* event) {
  // A compare changes nothing from the tree.
  if (inRollback()) return false;
  const std::optional<TreeSelection> node = selection();
  const int key = event->key();
  if (!node) return false;
  const NodeTarget target{node->nodeId, node->parentId};
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Enter with Ctrl is not taken here and falls through to the tree, while F2 edits with any
  // modifier.
  if (key == Qt::Key_F2 || ((key == Qt::Key_Return || key == Qt::Key_Enter) && !ctrl)) {
    runNodeCommand(QStringLiteral("node.edit"), *node);
  } else if (key == Qt::Key_Tab && !ctrl) {
    runNodeCommand(QStringLiteral("node.addChild"), *node);
  } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
    runNodeCommand(QStringLiteral("node.delete"), *node);
  } else if (ctrl && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    // The key is used up even when the node cannot move, so the tree does not react to it in its
    // own way.
    const spectrum::SiblingPosition position = actions_->siblingPosition(target);
    if (position.movable()) {
      guarded("WorkspacePage.changeOrder",
              [&] { actions_->moveTo(target, position.index + (key == Qt::Key_Up ? 0 : 2)); });
    }
  } else if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier))) {
    // Opened from the keyboard, the menu has no mouse position, so it appears at the node's
    // centre, turned from viewport into screen coordinates. A node without a centre opens no menu,
    // but the key is still used up.
    if (const auto centre = tree_->viewportCentreOf(node->nodeId, node->parentId)) {
      openNodeMenu(*node, tree_->viewport()->mapToGlobal(*centre));
    }
  } else {
    // Plain arrow keys, among others, end here and go on to the tree.
    return false;
  }
  event->accept();
  return true;
}

}  // namespace vorlen::workspace
