#pragma once
// The spectrum's mind map while presenting: the presented node stands out, the node presented last
// carries "上次讲到这里", a tap presents a node, and the map has a board of its own.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "presentation/blackboard/blackboard_layer.h"
#include "presentation/mode/presentation_state.h"
#include "spectrum/workspace/mindmap_tree_layout.h"

namespace vorlen::workspace {
class MindmapTreeView;
}

namespace vorlen::presentation {

class PresentationMindmapPanel : public QWidget {
  Q_OBJECT
 public:
  PresentationMindmapPanel(blackboard::BlackboardController* controller, QWidget* parent = nullptr);

  // `accepting` and `profile` follow the board mode and input method the page decides.
  void setState(const PresentationState& state, blackboard::BlackboardPointerProfile profile, bool accepting);
  std::function<void(const ServerNode&)> onNodeTapped;
  std::function<void()> onStylusDetected;

  workspace::MindmapTreeView* tree() const { return tree_; }
  blackboard::BlackboardLayer* board() const { return board_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followMap();
  void followCards(const std::vector<workspace::CardItem>& before);

  blackboard::BlackboardController* controller_;
  QWidget* empty_;
  workspace::MindmapTreeView* tree_;
  QPointer<blackboard::BlackboardLayer> board_;
  std::shared_ptr<const spectrum::MindMapIndex> shownIndex_;
  std::optional<Uuid> current_;
  std::optional<Uuid> lastLecture_;
};

}  // namespace vorlen::presentation
