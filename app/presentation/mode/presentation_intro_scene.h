#pragma once
// A lecture's or guide's introduction as a sheet of paper on a pannable, zoomable stage, with the inner
// board over it and, inside a branch, the button that returns to the parent level.
#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>

#include "presentation/blackboard/blackboard_layer.h"
#include "records.h"
#include "richtext/editor/embed_builder.h"

class QGraphicsView;
class QGraphicsScene;
class QGraphicsProxyWidget;

namespace vorlen::presentation {

// The stage's transform: scale s and translation.
struct StageTransform {
  double scale = 1;
  double tx = 0;
  double ty = 0;
  bool operator==(const StageTransform&) const = default;
};
// Zooms about the centre by a factor, the scale kept within 0.25 .. 4; unchanged below 0.0001.
StageTransform zoomStageAbout(const StageTransform& t, double factor, QPointF centre);
// The paper's size for a viewport and the measured height of its content (none: not measured yet).
QSizeF paperSize(QSizeF viewport, std::optional<double> measuredHeight);

struct IntroSceneInputs {
  ServerNode node;
  bool inBranch = false;
  blackboard::BlackboardMode mode = blackboard::BlackboardMode::preserveScroll;
  blackboard::BlackboardPointerProfile profile = blackboard::BlackboardPointerProfile::disabled;
  bool touchFirst = false;
  richtext::editor::EmbedBuilders builders;
};

class PresentationIntroScene : public QWidget {
  Q_OBJECT
 public:
  explicit PresentationIntroScene(blackboard::BlackboardController* controller, QWidget* parent = nullptr);

  void setInputs(IntroSceneInputs inputs);
  std::function<void()> onReturnToParent;
  std::function<void()> onStylusDetected;
  std::function<void()> onLayoutChanged;

  const StageTransform& stageTransform() const { return transform_; }
  void setStageTransform(const StageTransform& transform);
  // The four zoom actions ("放大", "缩小", "1:1", "适应内容").
  void zoomIn();
  void zoomOut();
  void zoomToActualSize();
  void fitContent();
  QSizeF paper() const;
  QWidget* paperCard() const { return card_; }
  // "讲完当前分支，返回上一层"; null at the top level.
  QWidget* returnButton() const { return return_; }
  blackboard::BlackboardLayer* board() const { return board_; }
  QGraphicsView* viewer() const { return view_; }
  // The canvas zoom controls join here (right 16, bottom 56), with all four buttons.
  QWidget* zoomControlsSlot() const { return zoomSlot_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildPaper();
  void relayout();
  void applyTransform();
  void followTheme();

  blackboard::BlackboardController* controller_;
  std::optional<IntroSceneInputs> inputs_;
  StageTransform transform_;
  std::optional<double> measured_;
  QGraphicsScene* scene_;
  QGraphicsView* view_;
  QGraphicsProxyWidget* proxy_ = nullptr;
  QPointer<QWidget> paper_;
  QPointer<QWidget> card_;
  QPointer<QWidget> return_;
  QPointer<blackboard::BlackboardLayer> board_;
  QWidget* zoomSlot_;
  std::optional<QPointF> dragFrom_;
};

}  // namespace vorlen::presentation
