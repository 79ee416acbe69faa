#pragma once
// The floating panel of the blackboard's controls: writing or browsing, pen, laser and eraser, colour,
// width and radius, undo, clearing and hiding the board. A one-row bar when collapsed, it opens upwards
// into the tool sheet; the presenter drags it anywhere in the body and its place is kept across runs.
// It holds no board data: the mode lives with the page, the tool and strokes with the controller.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "presentation/blackboard/blackboard_controller.h"
#include "presentation/blackboard/panel_placement.h"

class QLabel;
class QScrollArea;
class QSlider;
class QToolButton;
class QVariantAnimation;

namespace vorlen {
class Preferences;
}
namespace vorlen::views {
class KitButton;
}

namespace vorlen::blackboard {

struct BlackboardPanelInputs {
  BlackboardController* controller = nullptr;
  Preferences* preferences = nullptr;
  BlackboardMode mode = BlackboardMode::preserveScroll;
  BlackboardInputMethod inputMethod = BlackboardInputMethod::penFingerSplit;
  std::function<void(BlackboardMode)> setMode;
  // The method and whether the user chose it.
  std::function<void(BlackboardInputMethod, bool)> setInputMethod;
  std::function<bool()> isTouchFirstLayout;
};

class BlackboardToolPanel : public QWidget {
  Q_OBJECT
 public:
  // `body`: the space the panel floats in; the panel is its child.
  BlackboardToolPanel(BlackboardPanelInputs inputs, QWidget* body);

  // The page tells the panel what the state now holds.
  void setBlackboardMode(BlackboardMode mode);
  void setInputMethod(BlackboardInputMethod method);
  // From the top of the reveal bar to the bottom of the body, plus 12; 0 without a reveal bar.
  void setBottomInset(double inset);
  void setRevealBarRect(std::optional<QRect> rect);

  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);
  QPointF position() const { return position_; }
  BlackboardMode mode() const { return mode_; }
  BlackboardMode lastVisibleMode() const { return lastVisibleMode_; }
  PanelPlacementInput placementInput() const;
  // The sheet's scale while it enters (0.92 to 1); none once it is in.
  std::optional<double> sheetEntranceScale() const;
  // The panel's size is still easing towards the size it takes.
  bool isResizing() const;
  // Dragging by the handle, in pixels; the end saves the place.
  void dragBy(QPointF delta);
  void endDrag();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build();
  QWidget* buildSheet();
  void refresh();
  void schedulePass();
  void measurementPass();
  void scheduleSave();
  void place();
  void showRect(const QRect& target);
  void startSheetEntrance();
  QSizeF collapsedBarSize() const;
  QSizeF expandedNaturalSize() const;
  void choose(BlackboardMode mode, std::optional<BlackboardTool> tool);

  BlackboardPanelInputs inputs_;
  BlackboardMode mode_;
  BlackboardInputMethod inputMethod_;
  BlackboardMode lastVisibleMode_ = BlackboardMode::preserveScroll;
  bool expanded_ = false;
  QPointF position_;
  std::optional<QSizeF> collapsedSize_;
  std::optional<QSizeF> expandedSize_;
  double bottomInset_ = 0;
  std::optional<QRect> revealBar_;
  bool passScheduled_ = false;
  bool saveScheduled_ = false;
  bool wasVisibleAtMeasure_ = false;
  bool restoredPending_ = false;
  bool loaded_ = false;
  bool sheetShown_ = false;
  QVariantAnimation* sizeAnimation_ = nullptr;
  QRect fromRect_;
  QRect targetRect_;
  QVariantAnimation* sheetEntrance_ = nullptr;

  QWidget* topRow_ = nullptr;
  QWidget* modeToggle_ = nullptr;
  views::KitButton* barWrite_ = nullptr;
  views::KitButton* barBrowse_ = nullptr;
  QToolButton* toolsButton_ = nullptr;
  views::KitButton* openBoard_ = nullptr;
  QToolButton* collapseButton_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* sheet_ = nullptr;
  QWidget* methodSection_ = nullptr;
  views::KitButton* penFingerSplit_ = nullptr;
  views::KitButton* fingerWrite_ = nullptr;
  QLabel* methodHint_ = nullptr;
  views::KitButton* sheetWrite_ = nullptr;
  views::KitButton* sheetBrowse_ = nullptr;
  QWidget* penSection_ = nullptr;
  std::vector<QWidget*> swatches_;
  QSlider* penSlider_ = nullptr;
  QLabel* penValue_ = nullptr;
  views::KitButton* laser_ = nullptr;
  views::KitButton* eraser_ = nullptr;
  QWidget* eraserSection_ = nullptr;
  QSlider* eraserSlider_ = nullptr;
  QLabel* eraserValue_ = nullptr;
  views::KitButton* undo_ = nullptr;
  views::KitButton* more_ = nullptr;
  views::KitButton* hide_ = nullptr;
};

}  // namespace vorlen::blackboard
