#pragma once
// "更改排序（当前 <n>）": the select that moves a node among its siblings (or the roots) in one undoable
// step. It shows nothing for an only child or a node whose place is unknown.
#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "spectrum/workspace/node_actions.h"

class QLabel;

namespace vorlen::workspace {

class NodeOrderSelect : public QWidget {
  Q_OBJECT
 public:
  explicit NodeOrderSelect(state::StateContainer& container, QWidget* parent = nullptr);
  // The node and the parent it is shown under; none hides the select.
  void setTarget(std::optional<NodeTarget> target);
  QComboBox* select() const { return select_; }
  QLabel* label() const { return label_; }

 private:
  void refresh();
  void choose(int index);
  QPointer<state::StateContainer> container_;
  std::optional<NodeTarget> target_;
  QLabel* label_;
  QComboBox* select_;
  bool filling_ = false;
};

}  // namespace vorlen::workspace
