#pragma once
// The question block and the answer section of the learning page.
#include <QWidget>
#include <functional>
#include <optional>

#include "learning/learning_page_state.h"

namespace vorlen::learning {

struct LearningProblemContentInputs {
  std::optional<QString> questionDelta;
  bool loading = false;
  std::optional<qint64> learningSpectrumId;
  std::optional<SolutionFlow> flow;
  bool drillDownEnabled = false;
  // A tap on a node reference of the question, with its token.
  std::function<void(const QString& nodeToken)> onDrillDown;
  std::optional<QString> finalAnswerDelta;
  bool showFinalAnswer = false;
};

// "题目内容" with the question read-only (its skeleton while it loads, "题目内容加载失败" without it), and
// the final answer below when asked for and visible.
class LearningProblemContent : public QWidget {
  Q_OBJECT
 public:
  explicit LearningProblemContent(LearningProblemContentInputs inputs, QWidget* parent = nullptr);
};

// What the question layout shows under the question: the final answer once checked, the notices of a
// missing detailed or shown answer, the skeleton while a shown answer loads.
class LearningAnswerSection : public QWidget {
  Q_OBJECT
 public:
  LearningAnswerSection(const LearningPageState& state, bool answerChecked, QWidget* parent = nullptr);
  // Nothing to show: the page leaves the section out.
  bool isEmpty() const { return empty_; }

 private:
  bool empty_ = true;
};

}  // namespace vorlen::learning
