#pragma once
// The learning page while a way runs: the header, the degrade banner, the question or the answer laid out
// beside it (wide from 1100 pixels, stacked below), the bottom bar; or the guide's introduction when the
// server asks for it first. It keeps what is the page's own (the stem shown, the final answer checked, the
// flow's fade in the clean run) and shows each new failure of the operations in a dialog.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "learning/learning_page_state.h"

#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QSplitter>

#include "learning/learning_flow_pane.h"

class QVariantAnimation;
class QVBoxLayout;

namespace vorlen::learning {

class LearningPageNotifier;

class LearningPageBody : public QWidget {
  Q_OBJECT
 public:
  LearningPageBody(state::StateContainer& container, const LearningPageState& state,
                   QWidget* parent = nullptr);
  ~LearningPageBody() override;

  // A new state from the holder.
  void setState(const LearningPageState& state);
  const LearningPageState& state() const { return state_; }

  bool stemExpanded() const { return stemExpanded_; }
  bool answerChecked() const { return answerChecked_; }
  enum class Layout { gate, question, wideAnswer, narrowAnswer, empty };
  Layout layoutShown() const { return layout_; }
  // The flow pane's opacity: 1 unless the clean run's fade runs.
  double flowOpacity() const;
  LearningFlowPane* flowPane() const { return flowPane_; }
  QSplitter* wideSplit() const { return split_; }

 signals:
  // The failure dialog for the message has been opened.
  void failureShown(const QString& message);
  // The study was confirmed: the flow starts fading out.
  void cleanRunFadeStarted();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> leaveUnlessWalkStays(QPointer<LearningPageBody> self);
  void rebuild();
  QWidget* buildHeader();
  QWidget* buildGate();
  QWidget* buildMain();
  QWidget* buildBottom();
  QWidget* questionColumn(bool withAnswer, bool wide);
  QWidget* flowPaneFor(const SolutionFlow& flow);
  // A tap on a node reference: the drill-down, started from this body.
  std::function<void(const QString& token)> drillDownAction(const QString& label);
  Layout layoutFor(const LearningPageState& state) const;
  void startCleanRunSwitch();
  void showFailureLater(const QString& message);
  LearningPageNotifier* notifier() const;

  QPointer<state::StateContainer> container_;
  LearningPageState state_;
  bool stemExpanded_ = true;
  bool answerChecked_ = false;
  Layout layout_ = Layout::empty;
  QVBoxLayout* column_;
  QWidget* content_ = nullptr;
  QPointer<LearningFlowPane> flowPane_;
  QPointer<QSplitter> split_;
  QPointer<QScrollArea> stemScroll_;
  QPointer<QGraphicsOpacityEffect> fadeEffect_;
  QVariantAnimation* fade_;
  int stemScrollValue_ = 0;
  std::optional<QString> shownError_;
  int builtForWide_ = -1;
  bool builtEmpty_ = false;
};

}  // namespace vorlen::learning
