#pragma once
// The bottom row of the learning page: one to three buttons, the rule that picks them for the page state,
// and what each does.
#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

#include "learning/learning_page_state.h"

namespace vorlen::views {
class KitButton;
}

namespace vorlen::learning {

enum class LearningActionVariant { primary, secondary, destructive };

struct LearningActionButtonSpec {
  QString label;
  LearningActionVariant variant = LearningActionVariant::primary;
  // None: the button shows disabled.
  std::function<void()> onPressed;
};

class LearningActionBar : public QWidget {
  Q_OBJECT
 public:
  explicit LearningActionBar(std::vector<LearningActionButtonSpec> actions, QWidget* parent = nullptr);

  static LearningActionBar* single(const QString& label, std::function<void()> action,
                                   LearningActionVariant variant = LearningActionVariant::primary);
  static LearningActionBar* pair(const QString& firstLabel, LearningActionVariant firstVariant,
                                 std::function<void()> firstAction, std::function<void()> secondAction,
                                 const QString& secondLabel, LearningActionVariant secondVariant);
  // "掌握了", "不太熟练", "没掌握".
  static LearningActionBar* triple(std::function<void()> easy, std::function<void()> good,
                                   std::function<void()> wrong);

  const std::vector<LearningActionButtonSpec>& actions() const { return actions_; }
  QList<views::KitButton*> buttons() const { return buttons_; }

 private:
  std::vector<LearningActionButtonSpec> actions_;
  QList<views::KitButton*> buttons_;
};

// The answer flow without its empty merge segments, while the answer shows and the flow has a segment:
// then the page lays the answer out beside the question.
std::optional<SolutionFlow> shownAnswerFlow(const LearningPageState& state);

// What the bottom of the page offers, first match wins.
enum class LearningBottom {
  none,
  gateLeave,
  practiceGatePair,
  challengeGatePair,
  challengeContinue,
  continueReview,
  walkDone,
  checkAnswer,
  cleanRunReady,
  learnGradePair,
  draftContinue,
  threeGrades,
  singleNext,
};

LearningBottom chooseLearningBottom(const LearningPageState& state, bool answerChecked,
                                    bool finalAnswerPresent);

// What the page's buttons call.
struct LearningBottomActions {
  std::function<void()> checkAnswer;
  std::function<void(UnderstandType)> understand;
  std::function<void()> confirmCleanRunReady;
  std::function<void()> nextProblem;
  // "过了" (true) and "还要再练" (false) of a practice gate.
  std::function<void(bool)> practiceGate;
  // "继续复习" and the gate-leave button.
  std::function<void()> continueReview;
  // "看完了".
  std::function<void()> walkDone;
  // The challenge's verdict and its continue button.
  std::function<void(bool)> challengeGate;
  std::function<void()> continueChallenge;
};

// The bar for the choice, or null for none. Every button is disabled while the state loads.
LearningActionBar* buildLearningBottom(LearningBottom choice, const LearningPageState& state,
                                       const LearningBottomActions& actions);

}  // namespace vorlen::learning
