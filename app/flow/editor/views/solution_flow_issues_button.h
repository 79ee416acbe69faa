#pragma once
// The flow's issues button in the canvas header: an issue icon with a count badge (red while a must-fix
// finding exists, else amber) that opens the list of findings. A must-fix finding locates the stray clue
// reference, a warning its place, "一键迁移" gives a flow stored without edges its edges. The popover
// opens by itself once after the frame in which must-fix findings appear.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/canvas/anchored_popover.h"
#include "flow/model/clue_references.h"
#include "flow/model/flow_issue.h"

class QToolButton;

namespace vorlen::flow_editor {

struct SolutionFlowIssuesInputs {
  std::vector<flow::StrayPropositionReference> strictIssues;
  std::vector<flow::SolutionFlowIssue> warnings;
  bool legacyStructure = false;
  bool stemMigrationPending = false;
  std::function<void(const flow::StrayPropositionReference&)> onStrictIssueTap;
  std::function<void(const flow::SolutionFlowIssue&)> onWarningTap;
  std::function<void()> onMigrateStructure;
};

// Must-fix findings + warnings + one for each flag.
int issuesCount(const SolutionFlowIssuesInputs& inputs);
// The number up to 99, "99+" from 100 on.
QString issuesBadgeText(int count);
// The theme's destructive colour with a must-fix finding, else the warning amber.
QColor issuesColor(const SolutionFlowIssuesInputs& inputs, const QWidget* themed);
// A warning leads somewhere when its locator names a segment or a detail, or its path is in the ledger.
bool isWarningTappable(const flow::SolutionFlowIssue& warning);

// The button's face: the icon in its colour, the badge over its top-right corner (none for 0).
class SolutionFlowIssueBadge : public QWidget {
  Q_OBJECT
 public:
  // Without a colour: the destructive colour of the theme the badge sits in when it paints.
  SolutionFlowIssueBadge(int count, std::optional<QColor> color, QWidget* parent = nullptr);
  int count() const { return count_; }
  QColor color() const;
  // The icon's and the badge's boxes in the face's coordinates; the badge's is empty for 0.
  QRect iconRect() const;
  QRect badgeRect() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int count_;
  std::optional<QColor> color_;
};

// The list of findings, in the colours of the theme it was built under.
class SolutionFlowIssuesPopover : public QWidget {
  Q_OBJECT
 public:
  SolutionFlowIssuesPopover(const SolutionFlowIssuesInputs& inputs, const QWidget* themed,
                            QWidget* parent = nullptr);
};

class SolutionFlowIssuesButton : public QWidget {
  Q_OBJECT
 public:
  explicit SolutionFlowIssuesButton(SolutionFlowIssuesInputs inputs, QWidget* parent = nullptr);
  ~SolutionFlowIssuesButton() override;

  void setInputs(SolutionFlowIssuesInputs inputs);
  const SolutionFlowIssuesInputs& inputs() const { return inputs_; }
  QToolButton* button() const { return button_; }
  SolutionFlowIssueBadge* badge() const { return badge_; }
  // The open popover's panel, or null.
  QWidget* popover() const { return popover_.panel(); }
  void togglePopover();
  void openPopover();
  void closePopover();

 signals:
  void popoverShown();

 private:
  void rebuildFace();
  static constexpr int kAutoOpenFrames = 30;
  void scheduleAutoOpen(int generation, int framesLeft);
  SolutionFlowIssuesInputs withClosingCallbacks() const;

  SolutionFlowIssuesInputs inputs_;
  QToolButton* button_ = nullptr;
  SolutionFlowIssueBadge* badge_ = nullptr;
  flow_canvas::AnchoredPopover popover_;
  // Whether the last inputs had no must-fix finding: the turn to some opens the popover once.
  bool strictWasEmpty_ = true;
  // Set once the list has opened by itself: never again while the button lives.
  bool autoOpened_ = false;
  int autoOpenGeneration_ = 0;
};

}  // namespace vorlen::flow_editor
