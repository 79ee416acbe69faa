#pragma once
// The author's workspace of one spectrum: the header with its back button and title, the save and
// sync bar (its status label, 撤销, 重做, 新增根节点, 保存, 同步) and the mind map, with the keys Cmd+S,
// Cmd+Shift+S, Cmd+Z and Cmd+Shift+Z, a right-click menu of node actions and the keyboard on the tree.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"
#include "spectrum/workspace/mindmap_tree_view.h"

class QCheckBox;
class QLabel;
class QMenu;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

class NodeActions;

// Whether the tree shows order numbers; kept for the life of the container.
class ShowNodeIndex : public state::Notifier<bool> {
 public:
  bool build(state::Ref) override { return true; }
  void set(bool on) { setState(on); }
};
extern const state::NotifierHolder<ShowNodeIndex> showNodeIndexProvider;

class WorkspacePage : public QWidget {
  Q_OBJECT
 public:
  explicit WorkspacePage(state::StateContainer& container, QWidget* parent = nullptr);
  ~WorkspacePage() override;

  MindmapTreeView* tree() const { return tree_; }
  QLabel* statusLabel() const { return status_; }
  std::shared_ptr<NodeActions> actions() const { return actions_; }
  // The menu of a node, as a right click opens it.
  QMenu* buildNodeMenu(const TreeSelection& node);

 protected:
  // The tree's keys for the selected node (Tab would otherwise move the focus away).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void select(const std::optional<TreeSelection>& node);
  std::optional<TreeSelection> selection() const;
  void openNodeMenu(const TreeSelection& node, const QPoint& globalPos);
  bool dialogOpen() const;
  void onHeartbeat();
  bool handleNodeKey(QKeyEvent* event);
  void placeIndexToggle();
  template <class F>
  void guarded(const char* label, F&& step);

  QPointer<state::StateContainer> container_;
  std::shared_ptr<NodeActions> actions_;
  QLabel* title_;
  QLabel* status_;
  views::KitButton* undo_;
  views::KitButton* redo_;
  views::KitButton* addRoot_;
  views::KitButton* save_;
  views::KitButton* sync_;
  MindmapTreeView* tree_;
  QCheckBox* showIndex_;
  bool lockConflictShown_ = false;
};

}  // namespace vorlen::workspace
