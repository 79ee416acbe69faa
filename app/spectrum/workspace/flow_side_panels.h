#pragma once
// The panels the solution-flow editor embeds beside a node: the step navigation header
// ("Vorlen环节导航与编辑") with its insert buttons and segment-type popover, the child-node management
// panel ("子节点管理"), the editor's help button and the flow preview dialog ("Vorlen预览"). What the flow
// editor itself draws (its issues button, history buttons, child catalog, child-node section, canvas)
// comes in from the host.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/feature_holders/editor_holders.h"
#include "frame/state/state.h"
#include "records.h"

class QPushButton;

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::workspace {

// Where to insert, whether beside the current step, and whether a narrative segment.
using SegmentInsertHandler = std::function<void(int position, bool parallel, bool narrative)>;

struct StepNavigationHeaderInputs {
  SegmentInsertHandler insert;
  bool hideParallel = false;
  int insertPosition = 0;
  QString subtitle;
  // The flow's issues button and when it shows: unless there are no blocking issues, no issues and the
  // first flag is off, in which case the second flag decides.
  QWidget* issuesButton = nullptr;
  int blockingIssues = 0;
  int issueCount = 0;
  bool showIssuesWhenClean = false;
  bool showIssuesFallback = false;
  // The structure history buttons; shown only when both callbacks are given.
  QWidget* historyButtons = nullptr;
  std::function<void()> onUndo;
  std::function<void()> onRedo;
};

// Shown unless the issue summary is clean and the first flag is off; then the second flag decides.
bool showsFlowIssuesButton(int blockingIssues, int issueCount, bool showWhenClean, bool fallback);

class StepNavigationHeader : public QWidget {
  Q_OBJECT
 public:
  explicit StepNavigationHeader(StepNavigationHeaderInputs inputs, QWidget* parent = nullptr);
  QPushButton* insertNext() const { return next_; }
  QPushButton* insertParallel() const { return parallel_; }
  // The segment-type choice of an insert button, as its press opens it; null once closed.
  QWidget* popover() const { return popover_; }
  // The choice of a row of the open popover (0: "逻辑环节", 1: "叙述环节").
  void choose(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void openPopover(QPushButton* anchor, bool parallel);
  StepNavigationHeaderInputs inputs_;
  QPushButton* next_ = nullptr;
  QPushButton* parallel_ = nullptr;
  QPointer<QWidget> popover_;
  bool popoverParallel_ = false;
};

struct ChildNodePanelInputs {
  // The catalog's view of the node; none while it is not ready.
  std::function<std::optional<ServerNode>()> catalogNode;
  // The node's effective children.
  std::function<int(const ServerNode&)> childCount;
  // The child-node section for the node.
  std::function<QWidget*(const ServerNode&)> childSection;
};

// "子节点管理" with its help, the children's count, the explanation and the child-node section; the text
// "父节点尚未就绪" while the catalog has no node.
QWidget* childNodeManagementPanel(ChildNodePanelInputs inputs);
// Shows a new count in such a panel (nothing on the waiting text).
void setChildNodeManagementCount(QWidget* panel, int count);

// "Vorlen编辑器是什么？": opens itself when the counter is raised; the hint consumes the request and
// marks the flow editor's first-entry guide completed.
shell::HelpPopoverButton* flowEditorHelpButton(
    state::StateContainer& container,
    const state::NotifierHolder<feature_holders::HelpAutoOpenNotifier>& autoOpen);

// "Vorlen预览": the read-only canvas of a flow with segments, else "暂无Vorlen内容"; completes when closed.
QCoro::Task<void> showFlowPreviewDialog(QPointer<QWidget> context, std::optional<SolutionFlow> flow,
                                        std::function<QWidget*(const SolutionFlow&)> canvas);

}  // namespace vorlen::workspace
