#pragma once
// The solution flow of the learning page: "Vorlen" above a card holding the read-only flow canvas, and the
// canvas itself (also the mastered-path sheet's), which keeps the clue trace of the flow it shows.
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/editor/proposition_trace.h"
#include "records.h"

namespace vorlen::learning {

struct LearningFlowInputs {
  SolutionFlow flow;
  // A tap on a node reference in the flow, with its token; none: not tappable.
  std::function<void(const QString& nodeToken)> onNodeReference;
  std::optional<QTransform> initialViewport;
  std::function<void(const QTransform&)> onViewportChanged;
  std::function<void()> onViewportReset;
  std::optional<QString> viewportKey;
  std::optional<QString> questionDelta;
};

class LearningFlowCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit LearningFlowCanvas(LearningFlowInputs inputs, QWidget* parent = nullptr);
  ~LearningFlowCanvas() override;

  // A new flow: a different flow id clears the clue trace and its focus.
  void setInputs(LearningFlowInputs inputs);
  const LearningFlowInputs& inputs() const { return inputs_; }
  flow::PropositionTraceController* trace() const { return trace_; }
  // The drawn view of the flow (the one place the canvas is made).
  QWidget* display() const { return display_; }

 private:
  void rebuild();
  // Moves the canvas to the traced clue's current place, once per place.
  void followTrace();
  LearningFlowInputs inputs_;
  flow::PropositionTraceController* trace_;
  flow::TraceFocusMemo focusMemo_;
  QWidget* display_ = nullptr;
};

class LearningFlowPane : public QWidget {
  Q_OBJECT
 public:
  explicit LearningFlowPane(LearningFlowInputs inputs, QWidget* parent = nullptr);
  LearningFlowCanvas* canvas() const { return canvas_; }

 private:
  LearningFlowCanvas* canvas_;
};

}  // namespace vorlen::learning
