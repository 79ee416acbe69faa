#pragma once
// The mind-map area of the workspace: the tree with the controls that float over it (the header at the
// top left, the status column and toolbar at the top right, the order toggle at the bottom right, the
// drawer handle at the left edge, the moderation card at the bottom left) and, while a sync runs, a
// layer that swallows every click.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "frame/state/state.h"
#include "spectrum/document/editor_status.h"
#include "spectrum/workspace/workspace_neighbours.h"

class QLabel;
class QVBoxLayout;

namespace vorlen::workspace {

class MindmapDrawerHost;
class RollbackSwitches;
class MindmapTreeView;
class WorkspaceToolbar;

// The findings the card counts: every marker but those on tags, each with where it points.
std::vector<ModerationIssueRow> moderationIssueRows(const spectrum::MindmapEditorStatus& status);

class ModerationIssueCard : public QWidget {
  Q_OBJECT
 public:
  ModerationIssueCard(state::StateContainer& container, QWidget* parent = nullptr);
  // Hidden without rows.
  void showStatus(const spectrum::MindmapEditorStatus& status);
  int rowCount() const { return int(rows_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<state::StateContainer> container_;
  QLabel* title_;
  std::vector<ModerationIssueRow> rows_;
};

class SyncingLayer : public QWidget {
  Q_OBJECT
 public:
  explicit SyncingLayer(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int angle_ = 0;
  int timer_ = 0;
};

class WorkspaceCanvas : public QWidget {
  Q_OBJECT
 public:
  WorkspaceCanvas(state::StateContainer& container, MindmapTreeView* tree, QWidget* parent = nullptr);

  // The wide workspace's chrome: the back button at the top left, the status column at the top right
  // and padding around the tree; the compact page shows neither and no padding.
  void setChrome(QWidget* header, QWidget* trailing, QMargins treePadding);
  WorkspaceToolbar* toolbar() const { return toolbar_; }
  MindmapDrawerHost* drawer() const { return drawer_; }
  ModerationIssueCard* moderationCard() const { return card_; }
  SyncingLayer* syncingLayer() const { return syncing_; }
  QWidget* indexToggle() const { return indexToggle_; }
  RollbackSwitches* rollbackSwitches() const { return rollbackSwitches_; }
  void showStatus(const spectrum::MindmapEditorStatus& status);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  MindmapTreeView* tree_;
  QTimer replace_;
  QPointer<QWidget> header_;
  QWidget* trailingColumn_;
  QVBoxLayout* trailingLayout_;
  QPointer<QWidget> trailing_;
  WorkspaceToolbar* toolbar_;
  QWidget* indexToggle_;
  RollbackSwitches* rollbackSwitches_;
  MindmapDrawerHost* drawer_;
  ModerationIssueCard* card_;
  SyncingLayer* syncing_;
  QMargins padding_;
};

}  // namespace vorlen::workspace
