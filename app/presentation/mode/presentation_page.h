#pragma once
// The page of "/presentation/:spectrumId": the header (back, title, full screen, orientation) and a
// body that shows the spectrum's mind map, and once a node is chosen its content beside the map (or
// alone in full screen) with the blackboard over it. It owns the page-life objects (the board, its
// pages, the measured rectangles), takes the keyboard shortcuts and asks before leaving.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "presentation/blackboard/blackboard_controller.h"
#include "presentation/mode/presentation_state.h"

class QLabel;
class QToolButton;

namespace vorlen::state {
class StateContainer;
class Subscription;
}  // namespace vorlen::state
namespace vorlen::blackboard {
class PresentationBoardHost;
class BlackboardToolPanel;
}  // namespace vorlen::blackboard

namespace vorlen::presentation {

class Presentation;
class PresentationMindmapPanel;
class PresentationProblemView;
class PresentationSplitView;

// The desktop has no phone layouts; tests may swap in a touch-first probe.
struct PresentationPlatformProbe {
  std::function<bool()> isTouchFirstLayout = [] { return false; };
};

class PresentationPage : public QWidget {
  Q_OBJECT
 public:
  PresentationPage(state::StateContainer& container, qint64 spectrumId, QWidget* parent = nullptr);
  ~PresentationPage() override;

  qint64 spectrumId() const { return spectrumId_; }
  const PresentationState* presentationState() const;
  Presentation* holder() const;
  void setPlatformProbe(PresentationPlatformProbe probe);

  // The exit dialog; one at a time.
  void requestExit();
  bool isFullScreen() const { return fullScreen_; }
  void setFullScreen(bool on);
  blackboard::BlackboardController* blackboard() { return &controller_; }
  const blackboard::BlackboardPageStore& boardPages() const { return store_; }
  QString titleText() const;

  PresentationMindmapPanel* mindmapPanel() const { return mindmap_; }
  PresentationProblemView* contentView() const { return content_; }
  PresentationSplitView* splitView() const { return split_; }
  blackboard::PresentationBoardHost* boardHost() const { return boardHost_; }
  blackboard::BlackboardToolPanel* toolPanel() const { return toolPanel_; }
  QToolButton* fullScreenButton() const { return fullScreenButton_; }
  QToolButton* orientationButton() const { return orientationButton_; }
  std::optional<double> sidePanelWidth() const { return sidePanelWidth_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void subscribe();
  void refresh();
  void showBody(QWidget* shown);
  void layoutBody();
  void layoutNode();
  void scheduleMeasure();
  void measure();
  bool handleKey(int key);
  void nextBlackboardMode();
  void onStylus();
  blackboard::BlackboardInputMethod effectiveInputMethod(const PresentationState& s) const;
  blackboard::BlackboardPointerProfile pointerProfile(const PresentationState& s) const;
  void updateHeader(const PresentationState* s);
  QCoro::Task<void> runExit();

  state::StateContainer* container_;
  qint64 spectrumId_;
  QPointer<state::Subscription> subscription_;
  PresentationPlatformProbe probe_;
  blackboard::BlackboardController controller_;
  blackboard::BlackboardPageStore store_;

  QLabel* title_;
  QToolButton* fullScreenButton_;
  QToolButton* orientationButton_;
  QWidget* body_;
  QWidget* emptyBody_;
  QWidget* errorBody_;
  QLabel* errorText_;
  PresentationMindmapPanel* mindmap_;
  QWidget* overlay_;
  PresentationSplitView* split_;
  QWidget* lectureSurface_;
  PresentationProblemView* content_;
  blackboard::PresentationBoardHost* boardHost_;
  blackboard::BlackboardToolPanel* toolPanel_ = nullptr;
  QPointer<QWidget> shown_;

  bool fullScreen_ = false;
  std::optional<double> sidePanelWidth_;
  bool resizing_ = false;
  bool exitInProgress_ = false;
  bool stylusToastShown_ = false;
  bool measureScheduled_ = false;
  std::optional<QString> boardKey_;
  double lectureScroll_ = 0;
  std::optional<bool> lastDefaultApplied_;
};

}  // namespace vorlen::presentation
