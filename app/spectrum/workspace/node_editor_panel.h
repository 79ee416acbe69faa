#pragma once
// The right pane of the wide workspace: the selected node's editor (its title, as the title-only
// editor does) with the change of its order among its siblings, or, in preview, the node read-only; a prompt
// while nothing is selected.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"

class QLabel;
class QLineEdit;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

class NodeActions;
class NodeOrderSelect;

class NodeEditorPanel : public QWidget {
  Q_OBJECT
 public:
  NodeEditorPanel(state::StateContainer& container, std::shared_ptr<NodeActions> actions,
                  QWidget* parent = nullptr);
  QLineEdit* titleField() const { return title_; }
  NodeOrderSelect* orderSelect() const { return order_; }

 private:
  void refresh();
  void commit();
  QPointer<state::StateContainer> container_;
  std::shared_ptr<NodeActions> actions_;
  QLabel* prompt_;
  QWidget* editor_;
  QLabel* heading_;
  QLineEdit* title_;
  views::KitButton* save_;
  NodeOrderSelect* order_;
};

}  // namespace vorlen::workspace
