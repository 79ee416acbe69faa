#pragma once
// The solution-flow editor page: the flow's step cards on a canvas on the left, the selected step's
// workspace on the right (split 5/11 until the author drags the divider), the node's child node
// management in the sheet of the rail at the left edge for a question's flow, and in the header back (saves
// and leaves) and "放弃本次Vorlen修改" (asks, then restores the draft of entry). Every edit goes to the
// launch's change callback at once. The page binds one `SolutionFlowEditorModel`, draws what it asks
// for, holds the app focus scope for its owner token and lends the model's undo and redo to the app's
// shortcuts. A Word import into a field runs one at a time, a spinner beside the field while it runs.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/editor/model/solution_flow_editor_host.h"
#include "flow/editor/model/solution_flow_editor_model.h"
#include "flow/editor/views/clue_overlay_handle.h"
#include "flow/editor/views/flow_editor_split.h"
#include "flow/editor/views/flow_field_toolbar.h"
#include "flow/editor/views/solution_flow_issues_button.h"
#include "flow/model/id_index.h"
#include "flow/model/views/flow_tap_regions.h"
#include "frame/state/state.h"
#include "frame/values/moderation_locate.h"
#include "frame/views/page_navigator.h"
#include "media_record.h"
#include "records.h"
#include "richtext/docx_import/docx_import_run.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/embed_views/node_embed_views.h"

class QHBoxLayout;
class QSplitter;
class QTimer;

namespace vorlen::flow_canvas {
class SolutionFlowCanvas;
struct SolutionFlowCanvasInputs;
}  // namespace vorlen::flow_canvas

namespace vorlen::flow_editor {

struct SolutionFlowEditorResult {
  // Left through the page's own leave action.
  bool committed = false;
  bool discarded = false;
  bool operator==(const SolutionFlowEditorResult&) const = default;
};

// Where the page opens: the flow to show and the place in it.
struct FlowLocateRequest {
  std::optional<SolutionFlow> flow;
  std::optional<values::SolutionFlowLocateFocus> target;
  // Kept only with a target.
  std::optional<values::ModerationHitLocator> locator;
};

struct SolutionFlowDraftCallbacks {
  std::function<void(const SolutionFlow&)> changed;
  std::function<QCoro::Task<void>(SolutionFlow)> saveNow;
  std::function<QCoro::Task<void>()> discard;
  std::function<void()> clearSessionTracker;
};

struct SolutionFlowEditorHostServices {
  Uuid nodeId;
  // The question's stem (a Delta JSON text) that the stem step shows read-only; none for a lecture.
  std::optional<QString> stemDocument;
  // The question's media records: the canvas draws the stem's pictures through them.
  std::vector<richtext::MediaRecord> stemMedia;
  // The builders of the fields' embeds, computed afresh for each field built.
  std::function<richtext::editor::EmbedBuilders()> embedBuilders;
  // Media picked into a flow field (its controller and its editor); absent ones are not offered.
  std::function<void(richtext::editor::RichTextController*, QWidget* field)> insertImage;
  std::function<void(richtext::editor::RichTextController*, QWidget* field)> insertVideo;
  // Selects what the locator finds in a field (the page opened at it) and focuses it; absent: focus only.
  std::function<void(richtext::editor::RichTextController*, QWidget* field,
                     const values::ModerationHitLocator&)>
      revealLocate;
  // Opens the preview of the node a field's reference names (its id in lower case) from that field;
  // absent: references are not tappable.
  std::function<void(const QString& nodeKey, QWidget* field)> openNodePreview;
  // The title and kind a field's node reference shows (the node as the host has it now); absent, or none
  // for a reference: the title it was written with. The host redraws the fields through refreshBuilders
  // when its answers change.
  richtext::ChildReferenceEmbedBuilder::Resolve resolveNodeReference;
  // Fills a field (its controller) from a Word document, the dialogs over the page; true when written.
  // Absent: not offered.
  std::function<QCoro::Task<bool>(std::shared_ptr<richtext::editor::RichTextController>, QWidget* page)>
      importDocx;
  // The node's child node management, made for each sheet the rail at the left edge opens and owned by
  // that sheet; absent: no rail.
  std::function<QWidget*()> sidePanel;
  // A notice under the header that the host keeps up to date (a draft write that failed), owned by the
  // page; absent or null: none.
  std::function<QWidget*()> draftNotice;
  // Builds the clue overlay over the canvas with its opener attached to the page's handle; the canvas owns
  // it. Absent: no overlay, and the overlay keys answer false.
  std::function<QWidget*(SolutionFlowEditorModel& model, flow_canvas::SolutionFlowCanvas& canvas,
                         PropositionHighlightOverlayHandle& handle)>
      clueOverlay;
  // "填写线索标题" on the clue a field's card names (its id text), over the tapped view; absent: a tap on an
  // empty clue's card does nothing.
  std::function<void(SolutionFlowEditorModel& model, const QString& clueId, QWidget* context)> retitleClue;
  // Filled by the page: builds every field's builders again (a tracked upload came or went, a referenced
  // node changed).
  std::shared_ptr<std::function<void()>> refreshBuilders = std::make_shared<std::function<void()>>();
  // The ids of the node's direct children as the host has them now, read for every check of the flow: a
  // step whose target is not among them is a finding. Absent, or none: targets are not checked.
  std::function<std::optional<flow::IdSet>()> childNodeIds;
  // Filled by the page: checks the flow again (the node's children changed).
  std::shared_ptr<std::function<void()>> recheck = std::make_shared<std::function<void()>>();
};

// Who holds the app focus scope and the undo claim for one open page; compared by identity.
struct EditorOwnerToken {};

struct SolutionFlowEditorLaunch {
  SolutionFlowDraftCallbacks callbacks;
  FlowLocateRequest locate;
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  SolutionFlowEditorHostServices services;
  FlowRichToolbarFactory toolbarFactory;
  // None: the page makes its own.
  std::shared_ptr<const EditorOwnerToken> ownerToken;
};

class StepWorkspace;
class SolutionFlowChildReferenceRail;

class SolutionFlowEditorPage : public QWidget, public SolutionFlowEditorHost, public views::PopAware {
  Q_OBJECT
 public:
  explicit SolutionFlowEditorPage(SolutionFlowEditorLaunch launch, QWidget* parent = nullptr);
  ~SolutionFlowEditorPage() override;

  SolutionFlowEditorModel* model() const { return model_; }
  StepWorkspace* workspace() const { return workspace_; }
  flow_canvas::SolutionFlowCanvas* canvas() const { return canvas_; }
  QSplitter* split() const { return split_; }
  const void* ownerToken() const { return owner_.get(); }
  FlowTapRegionRegistry& tapRegions() { return tapRegions_; }
  PropositionHighlightOverlayHandle& clueOverlay() { return overlay_; }

  // The flow as the page holds it now.
  SolutionFlow currentFlow() const { return model_->flow(); }
  // The first open field of a segment; null when its step is not shown or has none.
  richtext::editor::RichTextEditor* fieldOf(const Uuid& segmentId) const;
  // The open fields of the selected step.
  std::vector<richtext::editor::RichTextEditor*> fields() const;
  // A tap on a card: the step the workspace shows.
  void select(const std::optional<Uuid>& segmentId);
  // The segment the page opened at (the locate target's), none without one.
  const std::optional<Uuid>& locatedSegment() const { return located_; }
  // The active field's toolbar.
  QWidget* toolbar() const;
  // The rail at the left edge of a question's steps; null for a lecture's flow or before the first show.
  SolutionFlowChildReferenceRail* rail() const { return rail_; }
  // The child node management in the rail's sheet, while a sheet made it; null before.
  QWidget* sidePanel() const { return sidePanel_; }
  bool isChildSheetOpen() const;
  void openChildSheet();
  bool isLeaving() const { return leaving_; }
  bool isDiscarding() const { return discarding_; }
  // The canvas's share of the width after a drag; none before one.
  const std::optional<double>& splitFraction() const { return splitFraction_; }
  // A Word import is running (into `importingField()`); a second one waits for it to end.
  bool isImporting() const { return docxImport_->isRunning(); }
  richtext::editor::RichTextEditor* importingField() const;
  docx_import::DocxImportRun* docxImport() const { return docxImport_; }
  // Runs the host's Word import into the field; nothing while one runs or without the host's import.
  void importDocx(richtext::editor::RichTextEditor* field);

  // Back, the system back and the landscape gate's exit: saves and leaves.
  QCoro::Task<void> goBack();
  // "放弃本次Vorlen修改": asks, then restores the draft of entry and leaves.
  QCoro::Task<void> discardAndLeave();
  // One leave at a time; a failed save or discard is reported and the page stays.
  QCoro::Task<void> leave(bool discard);
  // Runs before a leave saves (the rail closes its sheet).
  void setBeforeLeaveHook(std::function<QCoro::Task<void>()> hook) { beforeLeave_ = std::move(hook); }
  // The header's history buttons and the app's undo keys: a failure is reported, never thrown into the
  // loop.
  void undoStructure();
  void redoStructure();
  // Highlights the ledger clue when one is given and opens the clue overlay; false without an overlay.
  bool openClueOverlay(const std::optional<Uuid>& clueId = std::nullopt);
  // Structure and clue deletions as the canvas and the overlay start them: refused, asked, applied.
  void deleteStep(const Uuid& segmentId);
  void deleteProposition(const SolutionProposition& clue);
  // The header's issues button while it is shown.
  SolutionFlowIssuesButton* issuesButton() const { return issuesButton_; }

  // Completes when the page is gone, with what it answered.
  struct Outcome;
  std::shared_ptr<Outcome> outcome() const { return outcome_; }

  // --- What the model asks of the page ---
  void flowChanged(const SolutionFlow& flow) override;
  void showToast(const QString& title, const QString& text) override;
  void reportFailure(const QString& label, std::exception_ptr failure) override;
  QCoro::Task<std::optional<bool>> confirmStepDeletion(StepDeletionPrompt prompt) override;
  QCoro::Task<std::optional<PropositionDeleteDialogResult>> confirmPropositionDeletion(
      PropositionDeletePrompt prompt) override;
  QCoro::Task<std::optional<PropositionRemoveDialogChoice>> askAboutLastEmbed(
      SolutionProposition clue) override;
  richtext::editor::RichTextController* openFieldController(const QString& fieldKey) override;
  std::vector<richtext::editor::RichTextController*> openFieldControllers() override;
  void refocusField(const QString& fieldKey, richtext::editor::RichTextController* controller) override;
  void focusLocation(const std::optional<Uuid>& segmentId, const QString& fieldPath,
                     const std::optional<QString>& evidenceLocatorKey) override;
  void revealLedgerClue(const std::optional<Uuid>& hostClueId) override;

  // The page refuses a pop and goes back through its own leave.
  bool allowsPop() const override { return false; }
  void popRefused() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildBody();
  void refreshCanvas();
  // The canvas's insert and delete, the header's history and issues
  // (solution_flow_editor_page_structure.cpp).
  void wireStructureEdits(flow_canvas::SolutionFlowCanvasInputs& inputs);
  void layoutSplit();
  void buildRail();
  void placeRail();
  richtext::editor::EmbedBuilders fieldBuilders() const;
  void afterFirstFrame();
  void publishFocusClaim();
  void releaseClaims();
  void setImporting(bool importing);
  void startAction(const QString& label, std::function<QCoro::Task<void>()> action);
  // The trace and the highlighted clue (solution_flow_editor_page_trace.cpp): a ledger occurrence
  // highlights its clue, the highlight goes after 2 seconds, a trace whose clue left the ledger ends.
  void watchTrace();
  void followTrace();
  void endTraceOfRemovedClue();

  SolutionFlowEditorLaunch launch_;
  std::shared_ptr<const EditorOwnerToken> owner_;
  SolutionFlowEditorModel* model_ = nullptr;
  StepWorkspace* workspace_ = nullptr;
  flow_canvas::SolutionFlowCanvas* canvas_ = nullptr;
  QSplitter* split_ = nullptr;
  QWidget* gate_ = nullptr;
  QWidget* body_ = nullptr;
  QPointer<QWidget> sidePanel_;
  SolutionFlowChildReferenceRail* rail_ = nullptr;
  // The rail's close, which a leave awaits first.
  std::shared_ptr<std::function<QCoro::Task<void>()>> railClose_;
  QHBoxLayout* helpSlot_ = nullptr;
  FlowTapRegionRegistry tapRegions_;
  PropositionHighlightOverlayHandle overlay_;
  QPointer<SolutionFlowIssuesButton> issuesButton_;
  std::optional<double> splitFraction_;
  // One Word import at a time into the page's fields.
  docx_import::DocxImportRun* docxImport_ = nullptr;
  std::optional<Uuid> located_;
  std::function<QCoro::Task<void>()> beforeLeave_;
  mutable richtext::editor::EmbedBuilders builderCache_;
  mutable bool builderSourceGone_ = false;
  QTimer* clueHighlightTimer_ = nullptr;
  bool traceResetPending_ = false;
  bool leaving_ = false;
  bool discarding_ = false;
  bool firstShown_ = false;
  bool guideScheduled_ = false;
  QPointer<state::StateContainer> container_;
  std::shared_ptr<Outcome> outcome_;
};

// Enters the flow editor's focus scope for a fresh owner token, pushes the page on the navigator of
// `context` and completes once it is gone: committed with the author's choice from its leave action,
// else (false, false). A context on no navigator opens nothing and answers (false, false).
QCoro::Task<SolutionFlowEditorResult> openSolutionFlowEditorPage(QWidget* context,
                                                                 SolutionFlowEditorLaunch launch);

}  // namespace vorlen::flow_editor
