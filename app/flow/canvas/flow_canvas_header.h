#pragma once
// The step header above an editable flow canvas ("Vorlen环节导航与编辑"): its help, the flow's issues
// button and the structure history buttons (views of the editor, placed here), the insert actions
// "插入下一步" and, for a selected step that allows it, "添加并列环节" (each opening the choice of a logical
// or a narrative step), and the hint below them.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/canvas/insert_step_button.h"
#include "flow/model/clue_references.h"
#include "flow/model/flow_issue.h"
#include "records.h"

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace vorlen::flow_canvas {

// What the editor hands the canvas for its header.
struct FlowCanvasHeaderInputs {
  // None counts as 0.
  std::optional<int> structureRevision;
  bool canUndo = false;
  bool canRedo = false;
  std::function<void()> onUndo;
  std::function<void()> onRedo;
  std::vector<flow::SolutionFlowIssue> blockingIssues;
  std::vector<flow::StrayPropositionReference> strayReferences;
  bool legacyStructure = false;
  bool stemMigrationPending = false;
  std::function<void(const flow::SolutionFlowIssue&)> onIssueTapped;
  std::function<void(const flow::StrayPropositionReference&)> onStrayReferenceTapped;
  std::function<void()> onRepairStructure;
  // The editor's issues button and history buttons, made for these inputs; the header shows them by
  // its rules (an absent callback of theirs is a do-nothing one).
  std::function<QWidget*(const FlowCanvasHeaderInputs&)> issuesButton;
  std::function<QWidget*(const FlowCanvasHeaderInputs&)> historyButtons;
};

namespace header_text {
inline constexpr char kNothingSelected[] = "点击环节选中，然后再进行后续操作。";
inline constexpr char kStemSelected[] = "题干线索整理是一切推导的起点，只能继续插入下一步。";
inline constexpr char kStepSelected[] =
    "后续环节需要使用前面结论时用\"插入下一步\"；多个环节都可直接由现有条件推导、彼此无先后依赖时用\"添加并列"
    "环节\"。";
}  // namespace header_text

// The hint for a selection; parallel insertion is offered only for a selected step that is not the stem.
QString flowCanvasHint(const std::optional<Uuid>& selected, bool stemSelected);
bool offersParallelInsertion(const std::optional<Uuid>& selected, bool stemSelected);

// Set on a slot's widget the header dropped (it goes with the deferred deletes).
inline constexpr char kRetiredSlot[] = "flowHeaderRetiredSlot";

// Shown when either issue list is not empty or the structure is legacy; otherwise when the stem
// migration is pending.
bool showsFlowIssuesButton(const FlowCanvasHeaderInputs& inputs);
// Only with both an undo and a redo callback.
bool showsStructureHistory(const FlowCanvasHeaderInputs& inputs);

struct FlowCanvasHeaderState {
  std::optional<Uuid> selectedSegmentId;
  bool parallelOffered = false;
  InsertStepHandler onInsert;
  QString hint;
  FlowCanvasHeaderInputs inputs;
};

class FlowCanvasHeader : public QWidget {
  Q_OBJECT
 public:
  explicit FlowCanvasHeader(FlowCanvasHeaderState state, QWidget* parent = nullptr);
  void setState(FlowCanvasHeaderState state);
  const FlowCanvasHeaderState& state() const { return state_; }

  QPushButton* insertNext() const { return next_->button(); }
  // Null while parallel insertion is not offered.
  QPushButton* insertParallel() const;
  InsertStepButton* insertNextAction() const { return next_; }
  InsertStepButton* insertParallelAction() const { return parallel_; }
  QLabel* hintLabel() const { return hint_; }
  // The segment-type choice that an insert action opened; null once closed.
  QWidget* popover() const;
  // A row of the open choice (0: "逻辑环节", 1: "叙述环节").
  void choose(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void placeSlots();

  FlowCanvasHeaderState state_;
  QHBoxLayout* titleRow_ = nullptr;
  QPointer<QWidget> issues_;
  QPointer<QWidget> history_;
  InsertStepButton* next_ = nullptr;
  InsertStepButton* parallel_ = nullptr;
  QLabel* hint_ = nullptr;
};

}  // namespace vorlen::flow_canvas
