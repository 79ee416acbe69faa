#pragma once
// The author's workspace of one spectrum. From 1100 wide it is the split view: the mind-map panel (the
// canvas with its back button, the status column of the lock hint and the save and sync bar, the
// toolbar, drawer and moderation card) beside the node editor panel; narrower it is the compact page
// "题谱 <name>" with the same canvas under a header. The chrome redraws only when the editor status
// changes, the tree only when what it shows changes. The workspace's keys are the command host's; on
// the tree F2 or Enter edits the selected node, Tab adds a child, Delete deletes, Ctrl+Up and Ctrl+Down
// reorder, the menu key opens the node menu.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"
#include "spectrum/document/editor_status.h"
#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/node_card_feeds.h"
#include "spectrum/workspace/workspace_commands.h"

class QLabel;
class QMenu;
class QStackedLayout;
class QVBoxLayout;

namespace vorlen::workspace {

class EditLockCheckingHint;
class ErrataPublishReadiness;
class PublishInModerationBanner;
class EditLockConflictListener;
class IssueLocateScheduler;
class NodeActions;
class NodeEditorWorkspacePanel;
class SaveSyncBar;
class VersionConflictWatcher;
class WorkspaceCanvas;
class WorkspaceSplitView;

class WorkspacePage : public QWidget {
  Q_OBJECT
 public:
  explicit WorkspacePage(state::StateContainer& container, QWidget* parent = nullptr);
  ~WorkspacePage() override;

  MindmapTreeView* tree() const { return tree_; }
  QLabel* statusLabel() const;
  std::shared_ptr<NodeActions> actions() const { return actions_; }
  WorkspaceCanvas* canvas() const { return canvas_; }
  EditLockCheckingHint* lockHint() const { return lockHint_; }
  VersionConflictWatcher* versionConflictWatcher() const { return conflicts_; }
  // The split view while the window is wide, else null.
  WorkspaceSplitView* splitView() const;
  bool isCompact() const { return compact_; }
  // How often the chrome and the tree were drawn anew.
  int chromeBuilds() const { return chromeBuilds_; }
  int treeBuilds() const { return treeBuilds_; }
  ErrataPublishReadiness* errataReadiness() const { return errata_; }
  PublishInModerationBanner* moderationBanner() const { return banner_; }
  SaveSyncBar* saveBar() const { return saveBar_; }
  IssueLocateScheduler* issueLocate() const { return issueLocate_; }
  // In a rollback compare the tree shows the diff index with its fills and ghosts; a tap opens the node's
  // compare page and there is no menu.
  bool inRollback() const;
  // A tap on a node's card: from 1100 wide it selects the node for the editor beside the map (two panes
  // first), narrower it opens the node's sheet.
  void tapNode(const TreeSelection& node);

 protected:
  // The tree's keys for the selected node (Tab would otherwise move the focus away).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The mind map takes the focus when the page shows, unless something inside it holds it.
  void showEvent(QShowEvent* event) override;

 private:
  void buildCompactHeader();
  void chooseBody();
  void refreshChrome();
  void refreshTree();
  void select(const std::optional<TreeSelection>& node);
  std::optional<TreeSelection> selection() const;
  void openNodeMenu(const TreeSelection& node, const QPoint& globalPos);
  // The compare page of a node of the diff index, with restore for a ghost.
  void openSnapshotCompare(const TreeSelection& node);
  void runNodeCommand(const QString& id, const TreeSelection& node);
  // The node and its tree parent as the document has them; none when the node is gone.
  std::optional<std::pair<ServerNode, std::optional<ServerNode>>> nodesOf(const TreeSelection& node) const;
  bool handleNodeKey(QKeyEvent* event);
  void exit();
  template <class F>
  void guarded(const char* label, F&& step);

  QPointer<state::StateContainer> container_;
  std::shared_ptr<NodeActions> actions_;
  spectrum::EditorStatusWatch* status_;
  MindmapTreeView* tree_;
  WorkspaceCanvas* canvas_;
  QWidget* exitButton_;
  EditLockCheckingHint* lockHint_;
  SaveSyncBar* saveBar_;
  ErrataPublishReadiness* errata_;
  PublishInModerationBanner* banner_;
  QWidget* trailing_;
  QWidget* mindmapPanel_;
  QVBoxLayout* mindmapPanelLayout_;
  QWidget* panelLoading_ = nullptr;
  QWidget* compactLoading_ = nullptr;
  QLabel* panelError_;
  NodeEditorWorkspacePanel* rightPane_;
  WorkspaceSplitView* split_;
  QWidget* compactPage_;
  QVBoxLayout* compactBodyLayout_;
  QWidget* compactHeader_;
  QLabel* compactTitle_;
  QWidget* compactWarning_;
  QLabel* compactError_;
  QStackedLayout* bodies_;
  EditLockConflictListener* lockConflicts_;
  VersionConflictWatcher* conflicts_;
  IssueLocateScheduler* issueLocate_ = nullptr;
  bool compact_ = false;
  bool bodyChosen_ = false;
  int chromeBuilds_ = 0;
  // Whether the bar shows an open editor's draft.
  bool shownDrafts_ = false;
  int treeBuilds_ = 0;
  // What the tree showed last: the document's fingerprint and what the cards and the selection add.
  struct TreeKey {
    spectrum::TreeDocumentFingerprint document;
    bool savedLocally = false;
    spectrum::IdSet pendingNodeIds;
    spectrum::IdSet draftNodeIds;
    std::optional<TreeSelection> selection;
    bool showIndex = false;
    std::optional<RollbackCompareMarks> rollback;
    NodeWorkflowMarks marks;
    bool operator==(const TreeKey&) const = default;
  };
  std::optional<TreeKey> treeKey_;
};

}  // namespace vorlen::workspace
