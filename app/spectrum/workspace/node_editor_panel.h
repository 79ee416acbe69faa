#pragma once
// The right pane of the wide workspace: the selected node's editor (its title, as the title-only
// editor does) with the change of its order among its siblings, or, in preview, the node read-only; a prompt
// while nothing is selected.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "frame/state/state.h"
#include "records.h"

class QLabel;
class QLineEdit;

namespace vorlen::views {
class KitButton;
}

namespace vorlen::workspace {

class NodeActions;
class NodeOrderSelect;
class NodeEditorTopBar;

class NodeEditorPanel : public QWidget {
  Q_OBJECT
 public:
  NodeEditorPanel(state::StateContainer& container, std::shared_ptr<NodeActions> actions,
                  QWidget* parent = nullptr);
  QLineEdit* titleField() const { return title_; }
  NodeOrderSelect* orderSelect() const { return order_; }
  // The editor's top bar of the selected node (edit mode only); null otherwise.
  NodeEditorTopBar* topBar() const { return topBar_; }

 private:
  void refresh();
  void refreshTopBar(const ServerNode* node, qint64 spectrumId);
  void commit();
  QPointer<state::StateContainer> container_;
  std::shared_ptr<NodeActions> actions_;
  QLabel* prompt_;
  QWidget* editor_;
  QLabel* heading_;
  QLineEdit* title_;
  views::KitButton* save_;
  NodeOrderSelect* order_;
  NodeEditorTopBar* topBar_ = nullptr;
  // The node, spectrum and marks setting the top bar was built for.
  QString topBarKey_;
};

}  // namespace vorlen::workspace
