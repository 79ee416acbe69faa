/*
 * Turns a page state into the row of buttons at the bottom of the learning page. The state is
 * first reduced to a few flags, then chooseLearningBottom picks one kind of bar, and
 * buildLearningBottom binds that kind's labels to the page's actions. Several conditions can hold
 * at once, so the order of the tests decides which bar wins. An empty action stands for a disabled
 * button throughout, which is also how loading blocks presses. The buttons share one event filter
 * that outlives the bars, so a double click is recognised even when the bar is replaced between
 * its presses.
 */
#include "learning/learning_action_bar.h"

#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

#include "flow/model/flow_graph.h"
#include "flow/model/revision.h"
#include "frame/errors/toast_clearance.h"
#include "frame/views/kit_button.h"
#include "learning/learning_style.h"

namespace vorlen::learning {

namespace {

views::ButtonVariant kitVariant(LearningActionVariant variant) {
  switch (variant) {
    case LearningActionVariant::secondary:
      return views::ButtonVariant::secondary;
    case LearningActionVariant::destructive:
      return views::ButtonVariant::destructive;
    default:
      return views::ButtonVariant::primary;
  }
}

// The state's overlapping marks, reduced to named conditions. At most one of draftContinue and
// gradeSet is true.
struct Inputs {
  bool cleanRunActive;
  bool walkRunning;
  bool grantShowing;
  bool gateChoice;
  bool draftContinue;
  bool gradeSet;
};

Inputs inputsOf(const LearningPageState& s) {
  Inputs in{};
  in.cleanRunActive = s.isLearnCleanRunActive();
  // A walk waiting for the question to be asked again no longer counts as running.
  in.walkRunning = s.reviewWalkActive && !s.reviewWalkAwaitReask;
  in.grantShowing = s.reviewWrongGrantFlow && !s.reviewPracticeGateAwaitLeave;
  in.gateChoice = s.reviewPracticeGatePending && !s.reviewWalkActive && !s.reviewWalkAwaitReask;
  // The order of these assignments matters: this one reads three flags set above, and gradeSet
  // reads this one.
  in.draftContinue = s.hasPendingCurrentProblemDraft && !in.cleanRunActive && !s.learnCleanRunReady &&
                     !in.grantShowing && !in.walkRunning && !s.reviewPracticeGatePending &&
                     !s.reviewPracticeGateAwaitLeave;
  // What is left when nothing else claims the bar. With every mark off it is true; a pending draft
  // alone turns it off and draftContinue on.
  in.gradeSet = !in.cleanRunActive && !s.learnCleanRunReady && !in.draftContinue && !in.grantShowing &&
                !in.gateChoice && !s.reviewPracticeGateAwaitLeave && !in.walkRunning;
  return in;
}

LearningBottom chooser(const LearningPageState& s, const Inputs& in, bool withGateChoice) {
  if (in.cleanRunActive) return LearningBottom::cleanRunReady;
  // Readiness is tested separately because it turns gradeSet off, yet the reader must still grade
  // the independent attempt.
  if (s.isLearnDfs() && (s.learnCleanRunReady || in.gradeSet)) return LearningBottom::learnGradePair;
  if (withGateChoice && in.gateChoice) return LearningBottom::practiceGatePair;
  if (in.draftContinue) return LearningBottom::draftContinue;
  if (in.gradeSet) return LearningBottom::threeGrades;
  // Reached, for instance, when learnCleanRunReady is set outside the depth-first walk, since that
  // turns off both draftContinue and gradeSet.
  return LearningBottom::singleNext;
}

// A double click's second press lands on whatever is under the pointer by then. When the first press
// changed the bar (a fast grade brings the next question's "核对答案" to the same place), the button that
// took the place takes no part in that double click: its press, double click and release go nowhere.
// One record for every bar: bars are rebuilt between the two presses.
class SecondPressGuard : public QObject {
 public:
  using QObject::QObject;

  static SecondPressGuard* instance() {
    static QPointer<SecondPressGuard> guard;
    // The application owns the filter; the QPointer turns null if it is destroyed, so no stale
    // pointer is returned.
    if (!guard) guard = new SecondPressGuard(qApp);
    return guard;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // Qt hands the second press to widgets as the double click itself, some platforms as both.
        const auto* press = static_cast<const QMouseEvent*>(event);
        // The button already being swallowed is tested first, so a platform that sends both a
        // press and a double click has both dropped.
        if (watched == swallowing_ || secondPressElsewhere(watched, *press)) {
          swallowing_ = watched;
          return true;
        }
        // A double click on the same button passes through and leaves the first press on record.
        if (event->type() == QEvent::MouseButtonDblClick) return false;
        // A press that counts ends any swallowing and becomes the one later presses are measured
        // against.
        swallowing_ = nullptr;
        first_ = watched;
        firstAt_ = press->globalPosition();
        firstTime_ = press->timestamp();
        pressed_ = true;
        return false;
      }
      case QEvent::MouseButtonRelease:
        if (!swallowing_ || watched != swallowing_) return false;
        // The release closes the swallowed press; the button's next press is judged afresh.
        swallowing_ = nullptr;
        return true;
      default:
        return false;
    }
  }

 private:
  bool secondPressElsewhere(QObject* watched, const QMouseEvent& press) const {
    // Both presses on one button are an ordinary double click and are left alone.
    if (!pressed_ || first_ == watched) return false;
    const QStyleHints* hints = QGuiApplication::styleHints();
    // With an interval of 400 ms and a distance of 5, a press 200 ms later and 2 across, 1 down
    // (length 3) is swallowed; one at exactly 400 ms counts. Global positions are compared because
    // the two buttons have different local coordinates.
    return press.timestamp() - firstTime_ < quint64(hints->mouseDoubleClickInterval()) &&
           (press.globalPosition() - firstAt_).manhattanLength() <= hints->mouseDoubleClickDistance();
  }

  // The button of the last press that counted (null once it is gone: it is then not this one).
  QPointer<QObject> first_;
  QPointF firstAt_;
  quint64 firstTime_ = 0;
  bool pressed_ = false;
  // A QPointer, so a new button at a destroyed one's address is not mistaken for it.
  QPointer<QObject> swallowing_;
};

// "下一题", "下一题型" or "继续练习", as the gate's verdict and the node's questions say.
QString continueLabel(std::optional<bool> passed, const LearningPageState& s) {
  // A missing verdict is treated like a failed one.
  if (passed == true) return s.hasNextProblem() ? QStringLiteral("下一题") : QStringLiteral("下一题型");
  return QStringLiteral("继续练习");
}

}  // namespace

std::optional<SolutionFlow> shownAnswerFlow(const LearningPageState& s) {
  if (!s.isShowAnswer || !s.currentAnswerFlow) return std::nullopt;
  const std::optional<SolutionFlow> collapsed = flow::collapseEmptyMergeSegments(*s.currentAnswerFlow);
  // May refer to the local above, so the result is returned by value.
  const SolutionFlow& shown = flow::revisedOr(collapsed, *s.currentAnswerFlow);
  // A flow without segments counts as no answer, which keeps the bar hidden while the real one
  // loads.
  if (shown.segments.empty()) return std::nullopt;
  return shown;
}

LearningActionBar::LearningActionBar(std::vector<LearningActionButtonSpec> actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("learning-action-bar"));
  errors::keepToastsClearOf(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(style::kActionGap);
  for (const auto& action : actions_) {
    auto* button = new views::KitButton(action.label, kitVariant(action.variant), this);
    button->setObjectName(QStringLiteral("learning-action-") + action.label);
    button->setMinimumHeight(style::kActionMinHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setEnabled(bool(action.onPressed));
    // An empty std::function throws when called, so it is not connected. With the bar as context,
    // the connection ends when the bar is destroyed.
    if (action.onPressed) connect(button, &QPushButton::clicked, this, action.onPressed);
    // Without the filter, a fast second press could trigger a button the reader has not yet seen.
    button->installEventFilter(SecondPressGuard::instance());
    row->addWidget(button, 1);
    buttons_ << button;
  }
}

// The bar is created without a parent, as are those of pair and triple, so the caller has to place
// it or delete it.
LearningActionBar* LearningActionBar::single(const QString& label, std::function<void()> action,
                                             LearningActionVariant variant) {
  return new LearningActionBar({{label, variant, std::move(action)}});
}

LearningActionBar* LearningActionBar::pair(const QString& firstLabel, LearningActionVariant firstVariant,
                                           std::function<void()> firstAction,
                                           std::function<void()> secondAction, const QString& secondLabel,
                                           LearningActionVariant secondVariant) {
  return new LearningActionBar({{firstLabel, firstVariant, std::move(firstAction)},
                                {secondLabel, secondVariant, std::move(secondAction)}});
}

LearningActionBar* LearningActionBar::triple(std::function<void()> easy, std::function<void()> good,
                                             std::function<void()> wrong) {
  return new LearningActionBar(
      {{QStringLiteral("掌握了"), LearningActionVariant::primary, std::move(easy)},
       {QStringLiteral("不太熟练"), LearningActionVariant::secondary, std::move(good)},
       {QStringLiteral("没掌握"), LearningActionVariant::destructive, std::move(wrong)}});
}

// Tests run from the most specific situation to the general one. Leaving a practice gate and
// choosing at it come first, then the challenge, the review steps and the cases with nothing to
// show; checking the answer comes before grading.
LearningBottom chooseLearningBottom(const LearningPageState& s, bool answerChecked, bool finalAnswerPresent) {
  const Inputs in = inputsOf(s);
  if (s.reviewPracticeGateAwaitLeave) return LearningBottom::gateLeave;
  if (in.gateChoice) return chooser(s, in, true);
  if (s.mode == LearningMode::learn && s.traversalMode == TraversalMode::bfs) {
    // Tests whether a verdict exists, not what it is: a failed gate also leads to the continue
    // button.
    return s.challengeGatePassed ? LearningBottom::challengeContinue : LearningBottom::challengeGatePair;
  }
  if (in.grantShowing) return LearningBottom::continueReview;
  if (in.walkRunning) return LearningBottom::walkDone;
  if (!s.currentProblemContent && !s.isShowAnswer) return LearningBottom::none;
  // The answer has been asked for but has nothing to draw yet, so no grade is offered.
  if (s.isShowAnswer && s.isLoading && !shownAnswerFlow(s)) return LearningBottom::none;
  // Checking is offered once, and just when there is a final answer to compare. Normally the
  // answer must still be hidden; a ready independent attempt in the depth-first walk is checked
  // even if it is shown.
  if (finalAnswerPresent && !answerChecked && ((s.isLearnDfs() && s.learnCleanRunReady) || !s.isShowAnswer)) {
    return LearningBottom::checkAnswer;
  }
  return chooser(s, in, false);
}

LearningActionBar* buildLearningBottom(LearningBottom choice, const LearningPageState& s,
                                       const LearningBottomActions& actions) {
  using V = LearningActionVariant;
  const bool enabled = !s.isLoading;
  // While loading, every action becomes empty and its button disabled.
  auto when = [enabled](std::function<void()> action) { return enabled ? std::move(action) : nullptr; };
  auto gate = [&when](const std::function<void(bool)>& choose, bool passed) {
    // The callback is copied into the handler, which runs long after this function and its
    // references are gone.
    return when(choose ? std::function<void()>([choose, passed] { choose(passed); }) : nullptr);
  };
  auto grade = [&actions, &when](UnderstandType type) {
    auto understand = actions.understand;
    return when(understand ? std::function<void()>([understand, type] { understand(type); }) : nullptr);
  };
  switch (choice) {
    case LearningBottom::none:
      return nullptr;
    case LearningBottom::gateLeave: {
      const bool passed = s.reviewPracticeGatePassed == true;
      return LearningActionBar::single(continueLabel(s.reviewPracticeGatePassed, s),
                                       when(actions.continueReview), passed ? V::primary : V::secondary);
    }
    case LearningBottom::practiceGatePair:
    case LearningBottom::challengeGatePair: {
      // Both gates share labels and layout; just the callback that receives the verdict differs.
      const auto& choose =
          choice == LearningBottom::practiceGatePair ? actions.practiceGate : actions.challengeGate;
      return LearningActionBar::pair(QStringLiteral("过了"), V::primary, gate(choose, true),
                                     gate(choose, false), QStringLiteral("还要再练"), V::secondary);
    }
    case LearningBottom::challengeContinue:
      return LearningActionBar::single(continueLabel(s.challengeGatePassed, s),
                                       when(actions.continueChallenge),
                                       s.challengeGatePassed == true ? V::primary : V::secondary);
    case LearningBottom::continueReview:
      return LearningActionBar::single(QStringLiteral("继续复习"), when(actions.continueReview));
    case LearningBottom::walkDone:
      return LearningActionBar::single(QStringLiteral("看完了"), when(actions.walkDone));
    case LearningBottom::checkAnswer:
      return LearningActionBar::single(QStringLiteral("核对答案"), when(actions.checkAnswer));
    case LearningBottom::cleanRunReady:
      return LearningActionBar::single(QStringLiteral("我看懂了，独立做一遍"),
                                       when(actions.confirmCleanRunReady));
    case LearningBottom::learnGradePair:
      return LearningActionBar::pair(QStringLiteral("没掌握"), V::destructive, grade(UnderstandType::wrong),
                                     grade(UnderstandType::easy), QStringLiteral("掌握了"), V::primary);
    case LearningBottom::threeGrades:
      return LearningActionBar::triple(grade(UnderstandType::easy), grade(UnderstandType::good),
                                       grade(UnderstandType::wrong));
    case LearningBottom::draftContinue: {
      // Sends the grade kept with the draft, so the reader does not choose again; without one the
      // button is disabled.
      const auto pending = s.pendingDraftUnderstandType;
      return LearningActionBar::single(QStringLiteral("继续"), pending ? grade(*pending) : nullptr);
    }
    case LearningBottom::singleNext: {
      auto next = actions.nextProblem;
      auto understand = actions.understand;
      // Fixed when the bar is built, so a change of question needs a new bar.
      const bool hasNext = s.hasNextProblem();
      return LearningActionBar::single(
          QStringLiteral("做对了，继续"), when([next, understand, hasNext] {
            // With a question left it moves on ungraded; on the last one it records a good grade.
            // The callbacks are tested inside because the wrapping lambda is not empty even when
            // they are.
            if (hasNext) {
              if (next) next();
              return;
            }
            qDebug().noquote() << QStringLiteral(
                "[SingleNextButton] 非 continueOnly 末题 fallback 被触发，降级为 good");
            if (understand) understand(UnderstandType::good);
          }));
    }
  }
  return nullptr;
}

}  // namespace vorlen::learning
