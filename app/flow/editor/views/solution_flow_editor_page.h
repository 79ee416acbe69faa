#pragma once
// The solution-flow editor page in its least form: the flow's steps in reading order, each with its
// text in a rich field (a narrative segment's narrative, any other segment's derivation), the node
// toolbar the launcher makes for the field in use, the host's panel beside the steps, and the two leave
// actions. Every edit goes to the launch's change callback; "保存" waits for the save-now callback,
// "放弃修改" clears the session's tracked media and waits for the discard callback, and only then is the
// page left with its result. Any other way off the page (back, a pop of the navigator) answers "not
// closed" and calls nothing. A Word import into a field runs one at a time, a spinner beside the
// field's caption while it runs.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/values/moderation_locate.h"
#include "records.h"
#include "richtext/docx_import/docx_import_run.h"
#include "richtext/editor/rich_text_editor.h"
#include "richtext/embed_views/node_embed_views.h"

namespace vorlen::flow_editor {

struct SolutionFlowEditorResult {
  // Left through the page's own leave action.
  bool closed = false;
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
  // The panel beside the steps (the node's child node management), owned by the page; absent or null:
  // none.
  std::function<QWidget*()> sidePanel;
  // A notice under the header that the host keeps up to date (a draft write that failed), owned by the
  // page; absent or null: none.
  std::function<QWidget*()> draftNotice;
  // Filled by the page: builds every field's builders again (a tracked upload came or went, a referenced
  // node changed).
  std::shared_ptr<std::function<void()>> refreshBuilders = std::make_shared<std::function<void()>>();
};

// What the toolbar of one field acts on: its controller and editor, and the page's Word import into it
// (empty where the host offers none).
struct FlowFieldToolbarInputs {
  richtext::editor::RichTextController* controller = nullptr;
  QWidget* field = nullptr;
  std::function<void()> importDocx;
};

// The toolbar of one field; null: none.
using FlowRichToolbarFactory = std::function<QWidget*(const FlowFieldToolbarInputs&)>;

struct SolutionFlowEditorLaunch {
  SolutionFlowDraftCallbacks callbacks;
  FlowLocateRequest locate;
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  SolutionFlowEditorHostServices services;
  FlowRichToolbarFactory toolbarFactory;
};

class SolutionFlowEditorPage : public QWidget {
  Q_OBJECT
 public:
  explicit SolutionFlowEditorPage(SolutionFlowEditorLaunch launch, QWidget* parent = nullptr);
  ~SolutionFlowEditorPage() override;

  // The flow as the fields hold it now.
  SolutionFlow currentFlow() const;
  // The field of a segment; null for a segment without one.
  richtext::editor::RichTextEditor* fieldOf(const Uuid& segmentId) const;
  std::vector<richtext::editor::RichTextEditor*> fields() const;
  // The segment the page opened at (the locate target's), none without one.
  const std::optional<Uuid>& locatedSegment() const { return located_; }
  QWidget* toolbar() const { return toolbar_; }
  QWidget* sidePanel() const { return sidePanel_; }
  bool isLeaving() const { return leaving_; }
  // A Word import is running (into `importingField()`); a second one waits for it to end.
  bool isImporting() const { return docxImport_->isRunning(); }
  richtext::editor::RichTextEditor* importingField() const;
  docx_import::DocxImportRun* docxImport() const { return docxImport_; }
  // Runs the host's Word import into the field; nothing while one runs or without the host's import.
  void importDocx(richtext::editor::RichTextEditor* field);

  // The leave action: with discard the launch's media are dropped and the entry draft returns; else the
  // current flow is saved at once. The page is left afterwards, when it is still there.
  QCoro::Task<void> leave(bool discard);

  // Completes when the page is gone, with what it answered.
  struct Outcome;
  std::shared_ptr<Outcome> outcome() const { return outcome_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field;
  void buildFields();
  richtext::editor::EmbedBuilders fieldBuilders() const;
  void fieldChanged();
  void showToolbarFor(const Field& field);
  void openAtTarget();
  void setImporting(bool importing);

  SolutionFlowEditorLaunch launch_;
  SolutionFlow flow_;
  std::vector<std::unique_ptr<Field>> fields_;
  QWidget* toolbarSlot_ = nullptr;
  QPointer<QWidget> toolbar_;
  QWidget* sidePanel_ = nullptr;
  const Field* toolbarField_ = nullptr;
  // One Word import at a time into the page's fields.
  docx_import::DocxImportRun* docxImport_ = nullptr;
  std::optional<Uuid> located_;
  bool leaving_ = false;
  std::shared_ptr<Outcome> outcome_;
};

// Claims the flow editor's keyboard scope, pushes the page on the navigator of `context` and completes
// once it is gone: closed with the author's choice from its leave action, else not closed. A context on
// no navigator opens nothing and answers not closed.
QCoro::Task<SolutionFlowEditorResult> openSolutionFlowEditorPage(QWidget* context,
                                                                 SolutionFlowEditorLaunch launch);

}  // namespace vorlen::flow_editor
