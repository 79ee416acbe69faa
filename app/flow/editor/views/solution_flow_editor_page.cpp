/*
 * Builds the full-page editor for a solution flow: a header, then a splitter with the flow canvas
 * on the left and the step workspace on the right. The model owns the flow; its change signals
 * lead to refreshCanvas, which pushes a new set of inputs into the canvas, while taps and edits in
 * the views go back to the model. Setup has two stages, because the state container is looked up
 * on the first show and focus claims wait for the frame after it. Leaving goes through one
 * coroutine that saves or discards, gives up the claims and closes the page. The opener waits on
 * an outcome shared with the page, which the destructor completes. Callbacks that may outlive the
 * page hold a QPointer and test it.
 */
#include "flow/editor/views/solution_flow_editor_page.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/editor/model/flow_editor_utilities.h"
#include "flow/editor/views/child_reference_rail.h"
#include "flow/editor/views/flow_editor_help_hooks.h"
#include "flow/editor/views/flow_font_substitutions.h"
#include "flow/editor/views/solution_flow_editor_page_style.h"
#include "flow/editor/views/step_workspace.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "frame/errors/error_views.h"
#include "frame/feature_holders/workspace_holders.h"
#include "frame/phase/completion.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/shell/orientation_guard_overlay.h"
#include "frame/state/state_error.h"
#include "frame/state/state_scope.h"
#include "frame/views/active_scope.h"
#include "frame/views/back_header.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "richtext/embed_views/node_embed_views.h"

namespace vorlen::flow_editor {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
namespace style = page_style;

// Shared by the page, a running leave and the opener, so the result can still be read once the
// page is destroyed. A page that goes without a finished leave hands back the default result.
struct SolutionFlowEditorPage::Outcome {
  SolutionFlowEditorResult result;
  frame::Completion gone;
};

namespace {

// Resumes the coroutine after the current frame. Keep it named (no braces inside a co_await).
struct AfterFrame {
  // Not ready by design: the coroutine suspends even if no frame is pending, and the post-frame
  // callback resumes it through the copied handle.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    frame::addPostFrameCallback([waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}
};

// Default for beforeLeave_, so that leave can await its hook without testing for an empty
// function.
QCoro::Task<void> nothingBeforeLeave() {
  co_return;
}

// Takes the scope and the flow from the launch. A launch without a target leaves the selection in
// the options at its default.
SolutionFlowEditorOptions modelOptions(const SolutionFlowEditorLaunch& launch) {
  SolutionFlowEditorOptions options;
  options.scopeKind = launch.scopeKind;
  options.scopeRefId = launch.scopeRefId;
  options.flow = launch.locate.flow;
  if (launch.locate.target) options.selectedSegmentId = launch.locate.target->segmentId;
  return options;
}

}  // namespace

// The order here matters: buildBody reads the model's flow and the import run, so both exist
// before any view is built. A launch without an owner token gets a fresh one, so claims and
// releases have an owner to name either way.
SolutionFlowEditorPage::SolutionFlowEditorPage(SolutionFlowEditorLaunch launch, QWidget* parent)
    : QWidget(parent),
      launch_(std::move(launch)),
      owner_(launch_.ownerToken ? launch_.ownerToken : std::make_shared<const EditorOwnerToken>()),
      beforeLeave_(&nothingBeforeLeave),
      outcome_(std::make_shared<Outcome>()) {
  setObjectName(QStringLiteral("SolutionFlowEditorPage"));
  installStoredFontSubstitutions();
  docxImport_ = new docx_import::DocxImportRun(this);
  connect(docxImport_, &docx_import::DocxImportRun::runningChanged, this,
          &SolutionFlowEditorPage::setImporting);
  model_ = new SolutionFlowEditorModel(modelOptions(launch_), *this, this);

  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildHeader());
  // The factory may be absent or may return null; in both cases the body follows the header
  // directly.
  if (launch_.services.draftNotice)
    if (QWidget* notice = launch_.services.draftNotice()) layout->addWidget(notice);
  layout->addWidget(buildBody(), 1);

  QPointer<SolutionFlowEditorPage> self(this);
  // The overlay wraps the whole content, and its exit runs the same goBack as the header's button,
  // so leaving from there saves too.
  auto* gate = gate_ = new shell::OrientationGuardOverlay(
      content,
      [self]() -> QCoro::Task<void> {
        if (self) co_await self->goBack();
      },
      QString::fromUtf8(style::kLandscapeExit), true, true);
  gate->setObjectName(QStringLiteral("flow-editor-landscape-gate"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(gate);

  // Key repeats count: holding the keys keeps the overlay open.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_L)}) {
    // The context limits the keys to times when focus is in the page or one of its children. On
    // macOS Qt maps CTRL to Command and META to Control, so with both sequences registered either
    // key works there.
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(true);
    connect(shortcut, &QShortcut::activated, this, [this] { openClueOverlay(); });
  }

  connect(model_, &SolutionFlowEditorModel::flowChanged, this, &SolutionFlowEditorPage::refreshCanvas);
  connect(model_, &SolutionFlowEditorModel::selectionChanged, this, &SolutionFlowEditorPage::refreshCanvas);
  connect(model_, &SolutionFlowEditorModel::insertedSegmentChanged, this,
          &SolutionFlowEditorPage::refreshCanvas);
  connect(model_, &SolutionFlowEditorModel::historyChanged, this, &SolutionFlowEditorPage::refreshCanvas);
  // The published claim carries canUndo and canRedo as plain values, so it has to be published
  // again after a history change. That waits for the frame to end, by which time the page may be
  // gone or the model unmounted, hence both tests.
  connect(model_, &SolutionFlowEditorModel::historyChanged, this, [self] {
    frame::addPostFrameCallback([self] {
      if (self && self->model_->isMounted()) self->publishFocusClaim();
    });
  });
  // The launch supplies empty slots and the page fills them, which lets the host call into an open
  // page. The destructor sets them back to null.
  if (launch_.services.refreshBuilders)
    *launch_.services.refreshBuilders = [self] {
      if (self) self->workspace_->rebuild();
    };
  if (launch_.services.recheck)
    *launch_.services.recheck = [self] {
      if (self && self->model_->isMounted()) self->refreshCanvas();
    };
  watchTrace();
  qApp->installEventFilter(this);
  // The editor's views find the tap regions through the page.
  new FlowTapRegionScope(this, tapRegions_);

  const auto& target = launch_.locate.target;
  // A target whose segment is no longer in the flow is dropped here. showEvent relies on this: a
  // set located_ means that launch_.locate.target exists.
  if (target && target->segmentId && model_->segmentById(*target->segmentId)) located_ = target->segmentId;
}

// Teardown runs from the outside in: first the event filter and the host's slots, which lead into
// the workspace, then the workspace and the model, then the widgets. The outcome is completed
// last, because that lets the waiting opener go on.
SolutionFlowEditorPage::~SolutionFlowEditorPage() {
  qApp->removeEventFilter(this);
  if (launch_.services.refreshBuilders) *launch_.services.refreshBuilders = nullptr;
  if (launch_.services.recheck) *launch_.services.recheck = nullptr;
  workspace_->dispose();
  model_->dispose();
  // The views go before the model they show.
  delete gate_;
  // Released a moment later: the owner token lives on in the task.
  frame::scheduleMicrotask([container = container_, owner = owner_] {
    if (!container || container->isDisposed()) return;
    container->notifier(feature_holders::focusScopeClaimProvider).release(owner.get());
    views::releaseAppFocusScope(*container, owner.get());
  });
  outcome_->gone.complete();
}

QWidget* SolutionFlowEditorPage::buildHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("flow-editor-header"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(style::kPagePadding, style::kHeaderGap, style::kPagePadding, style::kHeaderGap);
  row->setSpacing(style::kHeaderGap);
  QPointer<SolutionFlowEditorPage> self(this);
  // The button keeps this callback and the coroutine may run late, so it holds a QPointer where a
  // bare this could dangle.
  auto* back = new views::HeaderBackButton([self]() -> QCoro::Task<> {
    if (self) co_await self->goBack();
  });
  back->setObjectName(QStringLiteral("flow-editor-back"));
  row->addWidget(back);
  auto* title = new views::ThemedLabel(QString::fromUtf8(style::kTitle), views::TextRole::foreground,
                                       views::TextSize::large16);
  title->setObjectName(QStringLiteral("flow-editor-title"));
  title->setWeight(600);
  row->addWidget(title);
  // The help needs the page's container: it comes when the page is first shown.
  helpSlot_ = new QHBoxLayout;
  helpSlot_->setContentsMargins(0, 0, 0, 0);
  row->addLayout(helpSlot_);
  row->addStretch(1);
  auto* discard = new views::KitButton(QString::fromUtf8(style::kDiscard), views::ButtonVariant::destructive);
  discard->setObjectName(QStringLiteral("flow-editor-discard"));
  // Goes through startAction so that a failure in the dialog or the discard is handled under this
  // label.
  connect(discard, &QPushButton::clicked, this, [this] {
    startAction(QStringLiteral("SolutionFlowEditor.discardAndLeave"),
                [self = QPointer(this)]() -> QCoro::Task<void> {
                  if (self) co_await self->discardAndLeave();
                });
  });
  row->addWidget(discard);
  return header;
}

// Puts the canvas and the workspace into the splitter in that order; layoutSplit depends on it,
// taking widget 0 as the left pane and widget 1 as the right. The closing refreshCanvas turns the
// read-only starting inputs into editable ones.
QWidget* SolutionFlowEditorPage::buildBody() {
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("flow-editor-body"));
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // A question's child node management opens in the rail's sheet at the left edge; the rail comes with
  // the page's state on its first show.
  if (launch_.scopeKind == SolutionFlowScopeKind::problem && launch_.services.sidePanel) {
    // An empty function in a shared cell. buildRail hands the same cell to the rail later, so the
    // hook below captures the cell and looks inside it when leaving; copying the function now
    // would keep the empty one.
    railClose_ = std::make_shared<std::function<QCoro::Task<void>()>>();
    // Leaving closes the sheet first.
    beforeLeave_ = [close = railClose_]() -> QCoro::Task<void> {
      if (*close) co_await (*close)();
    };
    body_->installEventFilter(this);
  }

  split_ = new QSplitter(Qt::Horizontal);
  split_->setObjectName(QStringLiteral("flow-editor-split"));
  split_->setChildrenCollapsible(false);
  split_->setHandleWidth(6);

  flow_canvas::SolutionFlowCanvasInputs inputs =
      flow_canvas::readOnlyFlowInputs(model_->flow(), &model_->trace());
  canvas_ = new flow_canvas::SolutionFlowCanvas(std::move(inputs));
  canvas_->setObjectName(QStringLiteral("flow-editor-canvas"));
  if (launch_.services.clueOverlay) {
    // The overlay factory needs the finished canvas, so the overlay is added in a second pass.
    // refreshCanvas starts from the canvas's current inputs, which is what carries the overlay
    // through later refreshes.
    flow_canvas::SolutionFlowCanvasInputs withOverlay = canvas_->inputs();
    withOverlay.sideOverlay = launch_.services.clueOverlay(*model_, *canvas_, overlay_);
    canvas_->setInputs(std::move(withOverlay));
  }
  auto* canvasPane = new views::OutlinedBox(style::kFieldRadius, views::OutlinedBox::Fill::card);
  canvasPane->setObjectName(QStringLiteral("flow-editor-canvas-pane"));
  auto* canvasLayout = new QVBoxLayout(canvasPane);
  canvasLayout->setContentsMargins(1, 1, 1, 1);
  canvasLayout->addWidget(canvas_);
  split_->addWidget(canvasPane);

  StepWorkspaceInputs workspace;
  workspace.model = model_;
  // Passed as a function, so the workspace gets a newly assembled list on each call and picks up
  // changes in the host's builders.
  workspace.builders = [this] { return fieldBuilders(); };
  workspace.toolbarFactory = launch_.toolbarFactory;
  // Left unset when the host has no import service, so the workspace can tell that importing is
  // unavailable.
  if (launch_.services.importDocx)
    workspace.importDocx = [self = QPointer(this)](RichTextEditor* field) {
      if (self) self->importDocx(field);
    };
  workspace.stemDocument = launch_.services.stemDocument;
  workspace.captionDecoration = [this](RichTextEditor* field) {
    return docx_import::docxImportSpinner(docxImport_, field);
  };
  // Claims the app's focus scope for one field's controller under the page's token. Before the
  // first show there is no container yet, and the call does nothing.
  workspace.claimScope = [self = QPointer(this)](QObject* controller) {
    if (!self || !self->container_ || self->container_->isDisposed()) return;
    self->container_->notifier(views::activeScopeProvider)
        .claimSolutionFlowEditor(self->owner_.get(), controller);
  };
  // Compares the scope's kind, not its owner. Without a live container the answer is false.
  workspace.holdsScope = [self = QPointer(this)] {
    if (!self || !self->container_ || self->container_->isDisposed()) return false;
    return self->container_->read(views::activeScopeProvider).scope ==
           views::AppFocusScope::solutionFlowEditor;
  };
  if (const auto& reveal = launch_.services.revealLocate)
    workspace.revealLocate = [reveal](RichTextEditor* field, const values::ModerationHitLocator& locator) {
      reveal(field->controller(), field, locator);
    };
  // A tap on a step's target chip previews the child, as a node reference in a field does.
  if (const auto& open = launch_.services.openNodePreview)
    workspace.openMatchTarget = [self = QPointer(this), open](const ServerNode& node) {
      if (self) open(node.id.text().toLower(), self->workspace_);
    };
  workspace.catalogScope = [self = QPointer(this)]() -> flow_views::ClaimCatalogScope {
    if (!self) return {};
    return {self->container_, {self->launch_.services.nodeId}};
  };
  if (const auto& retitle = launch_.services.retitleClue)
    workspace.onClueCardTap = [self = QPointer(this), retitle](const QString& clueId, QWidget* tapped) {
      if (self && self->model_->isMounted()) retitle(*self->model_, clueId, tapped ? tapped : self.data());
    };
  workspace_ = new StepWorkspace(std::move(workspace));
  workspace_->openClueOverlay = [this](const std::optional<Uuid>& clueId) { return openClueOverlay(clueId); };
  split_->addWidget(workspace_);
  // Remembers the share the author dragged to, which layoutSplit applies again when the page is
  // resized. The total is the sum of the two panes and leaves out the handle, matching the width
  // layoutSplit works with.
  connect(split_, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = split_->sizes();
    if (sizes.size() == 2) splitFraction_ = splitFractionAfterDrag(sizes[0], sizes[0] + sizes[1]);
  });
  row->addWidget(split_, 1);
  refreshCanvas();
  return body_;
}

// Turns the remembered fraction into pixel sizes. The handle's 6 pixels come off first: a splitter
// 1006 wide leaves 1000 to share. When flowEditorSplit gives no split, the present sizes stay.
void SolutionFlowEditorPage::layoutSplit() {
  if (!split_) return;
  const double width = split_->width() - split_->handleWidth();
  const std::optional<FlowEditorSplit> split = flowEditorSplit(width, splitFraction_);
  if (!split) return;
  // Rounded down, so a minimum of 320.7 becomes 320 and the fraction cannot ask for more room than
  // the computed share.
  split_->widget(0)->setMinimumWidth(int(std::floor(split->minLeft)));
  split_->widget(1)->setMinimumWidth(int(std::floor(split->minRight)));
  // A fixed split turns the handle off, so it cannot be dragged. Handle 1 is the one between the
  // two panes; handle 0 exists in Qt but stays hidden.
  split_->handle(1)->setEnabled(!split->fixed);
  // With signals blocked, applying the sizes cannot come back through splitterMoved and overwrite
  // splitFraction_ with rounded pixels.
  const QSignalBlocker quiet(split_);
  split_->setSizes({int(std::lround(split->left)), int(std::lround(split->right))});
}

void SolutionFlowEditorPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The splitter takes its new width in this pass; share it right after.
  QMetaObject::invokeMethod(
      this,
      [self = QPointer(this)] {
        if (self) self->layoutSplit();
      },
      Qt::QueuedConnection);
}

// Rebuilds the canvas inputs from the model on every call, with no diffing, so it can serve as the
// slot for several model signals. It starts from the inputs the canvas already has, which means
// anything collected in a map must be cleared first or entries of deleted segments would stay.
void SolutionFlowEditorPage::refreshCanvas() {
  if (!canvas_) return;
  const SolutionFlow& flow = model_->flow();
  flow_canvas::SolutionFlowCanvasInputs inputs = canvas_->inputs();
  inputs.setFlow(flow);
  inputs.stepLabels.clear();
  for (const auto& [id, label] : flow::buildStepLabels(flow)) inputs.stepLabels.insert(id, label);
  // Degrees are counted from the current edges. For edges A to B and A to C, A has out-degree 2,
  // and B and C have in-degree 1.
  const flow::FlowGraphMaps graph = flow::buildFlowGraphMaps(flow.segments, flow.edges);
  inputs.inDegrees.clear();
  inputs.outDegrees.clear();
  for (const auto& [id, degree] : graph.inDegree) inputs.inDegrees.insert(id, degree);
  for (const auto& [id, degree] : graph.outDegree) inputs.outDegrees.insert(id, degree);
  inputs.readOnly = false;
  inputs.stemDocument = launch_.services.stemDocument;
  inputs.stemMedia = launch_.services.stemMedia;
  inputs.selectedSegmentKey = model_->selectedSegmentId();
  // The test order matters: a selected segment has to exist before its id is dereferenced, and its
  // existence also means that the list is not empty when front() is read.
  inputs.isStemSelected = model_->selectedSegment() && headIsStemClueSegment(flow) &&
                          flow.segments.front().id == *model_->selectedSegmentId();
  inputs.onSelectSegment = [self = QPointer(this)](const Uuid& id) {
    if (self) self->select(id);
  };
  inputs.header.structureRevision = model_->historyRevision();
  inputs.header.canUndo = model_->canUndo();
  inputs.header.canRedo = model_->canRedo();
  inputs.header.legacyStructure = flowLacksEdges(flow);
  // Pending needs all three: a problem scope, a flow handed in at launch, and a current head that
  // is not a stem clue. A problem opened without a flow does not count as a migration.
  inputs.header.stemMigrationPending = launch_.scopeKind == SolutionFlowScopeKind::problem &&
                                       launch_.locate.flow && !headIsStemClueSegment(flow);
  inputs.header.onRepairStructure = [self = QPointer(this)] {
    if (self) self->model_->repairEdges();
  };
  inputs.header.onIssueTapped = [self = QPointer(this)](const flow::SolutionFlowIssue& issue) {
    if (self) self->focusLocation(issue.locator.segmentId, issue.locator.fieldPath, std::nullopt);
  };
  wireStructureEdits(inputs);
  canvas_->setInputs(std::move(inputs));
}

// Assembles the list in order of precedence, node references first, then the host's builders. The
// latter come from builderCache_, which keeps the last good list.
richtext::editor::EmbedBuilders SolutionFlowEditorPage::fieldBuilders() const {
  richtext::editor::EmbedBuilders builders;
  // Node references first: the host's chip wins over any other builder of theirs.
  const auto& open = launch_.services.openNodePreview;
  const auto& resolve = launch_.services.resolveNodeReference;
  if (open || resolve) {
    richtext::ChildReferenceEmbedBuilder::Tap tap;
    if (open) tap = [open](QWidget* tapped, const QString& nodeKey) { open(nodeKey, tapped); };
    builders.push_back(std::make_shared<richtext::ChildReferenceEmbedBuilder>(resolve, std::move(tap)));
  }
  // Read afresh while the page lives; once the app's state is gone the last list serves.
  if (!builderSourceGone_ && model_->isMounted() && launch_.services.embedBuilders) {
    try {
      builderCache_ = launch_.services.embedBuilders();
    } catch (const state::ContainerDisposedError&) {
      builderSourceGone_ = true;
    }
  }
  for (const auto& builder : builderCache_) builders.push_back(builder);
  return builders;
}

// --- Lifecycle ---

void SolutionFlowEditorPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  layoutSplit();
  if (firstShown_) return;
  firstShown_ = true;
  container_ = state::StateScope::containerOf(this);
  buildRail();
  // The step's match-claim row reads the node's children from the page's state.
  workspace_->refreshCard();
  // Highlights and focus wait until the page sits in its window.
  if (located_) workspace_->openAt(located_, launch_.locate.target->fieldPath, launch_.locate.locator);
  if (const auto& help = flowEditorHelpHooks().titleHelp; help && container_ && !container_->isDisposed())
    if (QWidget* button = help(*container_)) helpSlot_->addWidget(button);
  frame::addPostFrameCallback([self = QPointer(this)] {
    if (self && self->model_->isMounted()) self->afterFirstFrame();
  });
}

// Watches the claim provider before anything is published to it, then claims the focus scope, and
// publishes the undo claim in a microtask after that.
void SolutionFlowEditorPage::afterFirstFrame() {
  if (!container_ || container_->isDisposed()) return;
  // The claim lives as long as someone listens: the page does while it is open.
  container_->watch(feature_holders::focusScopeClaimProvider, this);
  // Never from a dialog or another owner: claimSolutionFlowEditor refuses both.
  container_->notifier(views::activeScopeProvider).claimSolutionFlowEditor(owner_.get());
  frame::scheduleMicrotask([self = QPointer(this)] {
    if (self && self->model_->isMounted()) self->publishFocusClaim();
  });
  // Set before the hook is looked up, so the guide is started at most once per page, and a missing
  // hook is not tried again.
  if (!guideScheduled_) {
    guideScheduled_ = true;
    if (const auto& guide = flowEditorHelpHooks().firstEnterGuide) {
      QPointer<QWidget> page(this);
      startAction(QStringLiteral("SolutionFlowEditor.firstEnterGuide"),
                  [guide, page]() -> QCoro::Task<void> { co_await guide(page); });
    }
  }
}

// Offers the structure's undo and redo to the app under the page's token. The two callbacks look
// at the page when they run, but the two flags are a snapshot of this moment.
void SolutionFlowEditorPage::publishFocusClaim() {
  if (!container_ || container_->isDisposed()) return;
  QPointer<SolutionFlowEditorPage> self(this);
  container_->notifier(feature_holders::focusScopeClaimProvider)
      .claim({.undo =
                  [self] {
                    if (self) self->undoStructure();
                  },
              .redo =
                  [self] {
                    if (self) self->redoStructure();
                  },
              .canUndo = model_->canUndo(),
              .canRedo = model_->canRedo(),
              .owner = owner_.get()});
}

// Runs under a guard, since the call comes from outside the page and a failure in the model is to
// be reported under this label.
void SolutionFlowEditorPage::undoStructure() {
  shell::runGuarded(QStringLiteral("SolutionFlowEditor.undo"), this, [this] { model_->undo(); });
}

void SolutionFlowEditorPage::redoStructure() {
  shell::runGuarded(QStringLiteral("SolutionFlowEditor.redo"), this, [this] { model_->redo(); });
}

// Used by a leave that went through, while the page still exists. The destructor does the same in
// a microtask for a page that goes in another way.
void SolutionFlowEditorPage::releaseClaims() {
  if (!container_ || container_->isDisposed()) return;
  container_->notifier(feature_holders::focusScopeClaimProvider).release(owner_.get());
  views::releaseAppFocusScope(*container_, owner_.get());
}

void SolutionFlowEditorPage::startAction(const QString& label, std::function<QCoro::Task<void>()> action) {
  shell::startGuarded(label, this, std::move(action));
}

// --- Leaving ---

void SolutionFlowEditorPage::popRefused() {
  startAction(QStringLiteral("SolutionFlowEditor.goBack"), [self = QPointer(this)]() -> QCoro::Task<void> {
    if (self) co_await self->goBack();
  });
}

QCoro::Task<void> SolutionFlowEditorPage::goBack() {
  return leave(false);
}

// Asks first and leaves with discard only on a clear yes. discarding_ keeps a second click from
// opening a second dialog while the first is up or the leave is running.
QCoro::Task<void> SolutionFlowEditorPage::discardAndLeave() {
  if (discarding_) co_return;
  discarding_ = true;
  QPointer<SolutionFlowEditorPage> self(this);
  // The mark covers the question and the leave it leads to, and is cleared on every way out.
  std::exception_ptr failure;
  try {
    // The third value of an action is what the dialog answers with: false for keeping on, true for
    // discarding.
    std::vector<views::DialogAction> actions{
        {QString::fromUtf8(style::kKeepEditing), views::ButtonVariant::outline, false,
         QStringLiteral("flow-discard-keep")},
        {QString::fromUtf8(style::kDiscardAndLeave), views::ButtonVariant::outline, true,
         QStringLiteral("flow-discard-confirm"), true}};
    auto asking = views::showActionDialog(
        this, QString::fromUtf8(style::kDiscard),
        [] {
          auto* body =
              new views::ThemedLabel(QString::fromUtf8(style::kDiscardBody) + QStringLiteral("\n\n") +
                                         QString::fromUtf8(style::kDiscardBodyChildren),
                                     views::TextRole::mutedForeground, views::TextSize::body14);
          body->setWordWrap(true);
          return body;
        },
        std::move(actions), QStringLiteral("flow-discard-dialog"), true);
    const std::optional<std::any> answer = co_await std::move(asking);
    // An answer can be missing, or hold something other than a bool, for which any_cast on a
    // pointer gives null. Both count as not confirmed.
    const bool* confirmed = answer ? std::any_cast<bool>(&*answer) : nullptr;
    // Tapping outside is "继续编辑".
    if (self && confirmed && *confirmed) co_await self->leave(true);
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure is held until the flag is cleared and then passed on; otherwise a failed leave
  // would block the discard button for good.
  if (self) self->discarding_ = false;
  if (failure) std::rethrow_exception(failure);
}

// The one way out for both back and discard. After each wait the page may have been destroyed, so
// self is tested before a member is touched again. leaving_ turns away a second call while one is
// under way, and importDocx tests it too.
QCoro::Task<void> SolutionFlowEditorPage::leave(bool discard) {
  if (leaving_) co_return;
  leaving_ = true;
  // From here on changes are not the draft's: the leave hands it the flow itself.
  model_->setLeaving(true);
  QPointer<SolutionFlowEditorPage> self(this);
  const std::shared_ptr<Outcome> outcome = outcome_;
  // Copies in this frame: the callbacks' captures must outlive the page.
  const SolutionFlowDraftCallbacks callbacks = launch_.callbacks;
  // Copied as well, so the hook stays alive during its own await even if the page and its
  // beforeLeave_ go.
  const std::function<QCoro::Task<void>()> hook = beforeLeave_;
  std::exception_ptr failure;
  try {
    // The hook comes first, so an open child sheet is closed before the flow is read, and then a
    // frame is allowed to finish.
    co_await hook();
    AfterFrame frameEnd;
    co_await frameEnd;
    if (!self) co_return;
    // What was typed while an undo or redo replayed is in the flow the leave saves.
    model_->settleReplay();
    if (discard) {
      // The session tracker is cleared before the draft is discarded. Both callbacks are optional.
      if (callbacks.clearSessionTracker) callbacks.clearSessionTracker();
      if (callbacks.discard) co_await callbacks.discard();
    } else {
      // The normalized flow is put back into the model before the save, so the page and the saved
      // copy agree if the save fails and the page stays open.
      const SolutionFlow saved = model_->normalizedFlowForSave();
      model_->setFlow(saved);
      if (callbacks.saveNow) co_await callbacks.saveNow(saved);
    }
    if (!self) co_return;
    // Reached after the callbacks have finished without throwing; a failed save skips the release
    // and the result, and the page keeps its claims.
    model_->finishLeave();
    releaseClaims();
    outcome->result = SolutionFlowEditorResult{true, discard};
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  leaving_ = false;
  if (failure) {
    // The page stays with the author's work, and the draft gets what the page shows again.
    model_->setLeaving(false);
    shell::runGuarded(QStringLiteral("SolutionFlowEditor.leave"), this, [this, &callbacks] {
      if (callbacks.changed) callbacks.changed(model_->flow());
    });
    shell::reportActionFailure(QStringLiteral("SolutionFlowEditor.leave"), this, failure);
    co_return;
  }
  // Closing comes last because it ends the page, whose destructor then wakes the opener. The
  // result has been written by then.
  if (views::PageNavigator* navigator = views::PageNavigator::of(this)) navigator->close(this);
}

// --- Pointer routing ---

bool SolutionFlowEditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    // The press goes on to its target; this only decides about the active field.
    if (body_ && (widget == body_ || body_->isAncestorOf(widget)) && widget->window() == window())
      workspace_->routePointerDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint(), tapRegions_);
  }
  if (watched == body_ && event->type() == QEvent::Resize) placeRail();
  return QWidget::eventFilter(watched, event);
}

// --- Child sheet ---

void SolutionFlowEditorPage::buildRail() {
  if (rail_ || !railClose_ || !container_ || container_->isDisposed()) return;
  QPointer<SolutionFlowEditorPage> self(this);
  rail_ = new SolutionFlowChildReferenceRail({.container = container_,
                                              .nodeId = launch_.services.nodeId,
                                              .sheetContent = [self]() -> QWidget* {
                                                if (!self) return nullptr;
                                                self->sidePanel_ = self->launch_.services.sidePanel();
                                                return self->sidePanel_;
                                              },
                                              .beforeLeave = railClose_},
                                             body_);
  rail_->show();
  placeRail();
}

void SolutionFlowEditorPage::placeRail() {
  if (!rail_) return;
  // Over the canvas's left edge, in the middle of its height.
  rail_->adjustSize();
  // A body 600 high with a rail of 200 puts it at 200. If the body is lower than the rail, the
  // negative offset is raised to 0 so the top stays visible.
  rail_->move(0, std::max(0, (body_->height() - rail_->height()) / 2));
  rail_->raise();
}

bool SolutionFlowEditorPage::isChildSheetOpen() const {
  return rail_ && rail_->isSheetOpen();
}

void SolutionFlowEditorPage::openChildSheet() {
  if (rail_) rail_->open();
}

// --- Fields ---

void SolutionFlowEditorPage::select(const std::optional<Uuid>& segmentId) {
  model_->selectSegment(segmentId);
}

// Gives the first open field of the step, trying narrative, then derivation, then output, and null
// when none of them is open.
RichTextEditor* SolutionFlowEditorPage::fieldOf(const Uuid& segmentId) const {
  for (const StepFieldName name :
       {StepFieldName::narrative, StepFieldName::derivation, StepFieldName::output})
    if (RichTextEditor* field = workspace_->fieldByKey(segmentFieldKey(segmentId, name))) return field;
  return nullptr;
}

std::vector<RichTextEditor*> SolutionFlowEditorPage::fields() const {
  return workspace_->fields();
}

QWidget* SolutionFlowEditorPage::toolbar() const {
  return workspace_->toolbar();
}

RichTextEditor* SolutionFlowEditorPage::importingField() const {
  return qobject_cast<RichTextEditor*>(docxImport_->field());
}

// Starts an import into one open field. It is turned down while another import or a leave is
// running, because both would change the flow at the same time.
void SolutionFlowEditorPage::importDocx(RichTextEditor* editor) {
  if (docxImport_->isRunning() || leaving_ || !launch_.services.importDocx || !editor) return;
  std::shared_ptr<RichTextController> controller;
  const auto fields = workspace_->fields();
  // The editor pointer is compared with the open fields before it is dereferenced, so a field that
  // is not in the workspace is ignored.
  if (std::find(fields.begin(), fields.end(), editor) == fields.end()) return;
  // The import holds the controller while it runs; the field keeps its own.
  QPointer<RichTextController> target(editor->controller());
  // The empty deleter makes this a borrowed pointer in the type the service expects; ownership
  // stays where it was, and dropping the last copy deletes nothing.
  controller = std::shared_ptr<RichTextController>(target.data(), [](RichTextController*) {});
  QPointer<SolutionFlowEditorPage> self(this);
  docxImport_->start(
      this, QStringLiteral("SolutionFlowEditorPage.importDocx"),
      [self, run = launch_.services.importDocx, controller, target]() -> QCoro::Task<bool> {
        // The run may begin after the field or the page has gone; false then says that nothing was
        // imported.
        if (!self || !target) co_return false;
        // Its dialogs belong to the page.
        auto importing = run(controller, self.data());
        co_return co_await std::move(importing);
      },
      editor);
}

// Follows the run's runningChanged signal. With no toolbar, or no action of that name in it, there
// is nothing to switch.
void SolutionFlowEditorPage::setImporting(bool importing) {
  // One run at a time: the toolbar's import waits for the run to end.
  if (QWidget* bar = toolbar())
    if (auto* action = bar->findChild<QWidget*>(QString::fromLatin1(style::kImportActionName)))
      action->setEnabled(!importing);
}

// Without a clue id the model's highlight stays as it was and the overlay still opens. The return
// value is the overlay's own answer.
bool SolutionFlowEditorPage::openClueOverlay(const std::optional<Uuid>& clueId) {
  if (clueId) model_->setHighlightedClueId(clueId);
  return overlay_.open(clueId);
}

// --- Host ---

void SolutionFlowEditorPage::flowChanged(const SolutionFlow& flow) {
  if (launch_.callbacks.changed) launch_.callbacks.changed(flow);
}

void SolutionFlowEditorPage::showToast(const QString& title, const QString& text) {
  errors::showToastWhileShown(this, title, text);
}

void SolutionFlowEditorPage::reportFailure(const QString& label, std::exception_ptr failure) {
  shell::reportActionFailure(label, this, failure);
}

// Null means that the field is not open in the workspace right now.
RichTextController* SolutionFlowEditorPage::openFieldController(const QString& fieldKey) {
  RichTextEditor* field = workspace_->fieldByKey(fieldKey);
  return field ? field->controller() : nullptr;
}

std::vector<RichTextController*> SolutionFlowEditorPage::openFieldControllers() {
  std::vector<RichTextController*> out;
  for (RichTextEditor* field : workspace_->fields()) {
    if (field && field->controller()) out.push_back(field->controller());
  }
  return out;
}

// The controller must still be the field's own. If the field has been given another one since the
// caller looked, focus is left alone. The scope is claimed for that controller along with the
// widget focus.
void SolutionFlowEditorPage::refocusField(const QString& fieldKey, RichTextController* controller) {
  RichTextEditor* field = workspace_->fieldByKey(fieldKey);
  if (!field || field->controller() != controller) return;
  field->setFocus(Qt::OtherFocusReason);
  if (container_ && !container_->isDisposed())
    container_->notifier(views::activeScopeProvider).claimSolutionFlowEditor(owner_.get(), controller);
}

void SolutionFlowEditorPage::focusLocation(const std::optional<Uuid>& segmentId, const QString& fieldPath,
                                           const std::optional<QString>&) {
  workspace_->focusLocation(segmentId, std::nullopt, fieldPath);
}

void SolutionFlowEditorPage::revealLedgerClue(const std::optional<Uuid>& hostClueId) {
  openClueOverlay(hostClueId);
}

// --- Opening ---

QCoro::Task<SolutionFlowEditorResult> openSolutionFlowEditorPage(QWidget* context,
                                                                 SolutionFlowEditorLaunch launch) {
  if (!context) co_return SolutionFlowEditorResult{};
  state::StateContainer* container = state::StateScope::containerOf(context);
  auto owner = std::make_shared<const EditorOwnerToken>();
  launch.ownerToken = owner;
  if (container && !container->isDisposed())
    container->notifier(views::activeScopeProvider)
        .enter(views::AppFocusScope::solutionFlowEditor, nullptr, owner.get());
  auto* page = new SolutionFlowEditorPage(std::move(launch));
  const std::shared_ptr<SolutionFlowEditorPage::Outcome> outcome = page->outcome();
  // A page that was not pushed will not run a leave, so the scope entered above is given back here
  // and the caller gets the default result.
  if (!views::pushOverlayPage(context, page)) {
    if (container && !container->isDisposed()) views::releaseAppFocusScope(*container, owner.get());
    co_return SolutionFlowEditorResult{};
  }
  // Works through the local outcome, not the page: by the time the wait ends the page is being
  // destroyed, and its pointer must not be used.
  frame::Completion gone = outcome->gone;
  co_await gone;
  co_return outcome->result;
}

}  // namespace vorlen::flow_editor
