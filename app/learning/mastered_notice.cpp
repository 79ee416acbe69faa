// After an "easy" grade: a toast offers the question's solution flow, which a sheet then draws read-only.
#include "learning/learning_failures.h"
#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

// Does nothing without a mounted context, a non-empty token and a current state. The single token
// fills either nodeToken or problemToken, chosen by viaShowAnswer, and the other stays empty;
// openMasteredPathSheet picks its request by the same flag.
void LearningPageNotifier::showMasteredNotice(ViewContext context, std::optional<QString> questionDelta,
                                              qint64 problemIndex, bool viaShowAnswer,
                                              std::optional<QString> token) {
  if (!isMounted(context) || !token || token->isEmpty()) return;
  const LearningPageState* now = current();
  if (!now) return;
  // Copied now, so a later click still asks about the spectrum that was current when the toast
  // appeared.
  const qint64 learningSpectrumId = now->learningSpectrumId;
  const Alive alive = alive_;
  const QString nodeToken = viaShowAnswer ? QString() : *token;
  const QString problemToken = viaShowAnswer ? *token : QString();
  ui()->showMasteredPathToast(context, [this, alive, context, nodeToken, questionDelta, problemIndex,
                                        problemToken, learningSpectrumId, viaShowAnswer] {
    // The toast may outlive the page.
    if (alive.expired()) return;
    // The task is not awaited: a QCoro task starts at once and carries on after its Task object is
    // gone.
    openMasteredPathSheet(context, nodeToken, questionDelta, problemIndex, problemToken, learningSpectrumId,
                          viaShowAnswer);
  });
}

// The parameters are taken by value because the coroutine outlives the click that started it, and
// references could dangle after the first suspension.
QCoro::Task<void> LearningPageNotifier::openMasteredPathSheet(ViewContext context, QString nodeToken,
                                                              std::optional<QString> questionDelta,
                                                              qint64 problemIndex, QString problemToken,
                                                              qint64 learningSpectrumId, bool viaShowAnswer) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !isMounted(context)) co_return;
  // A copy, since the state may be replaced during a request; the modes and degrade level used
  // below stay those of the click.
  const LearningPageState s = *now;
  // C++ does not allow co_await inside a catch block, so the exception is kept here and dealt with
  // after it.
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    if (!viaShowAnswer) {
      const std::optional<SolutionFlow> flow =
          co_await learning.peekMasteredAnswerFlow(nodeToken, learningSpectrumId, problemIndex);
      // Must come before any use of members, because the notifier may be gone once the request
      // returns.
      if (alive.expired()) co_return;
      if (isMounted(context) && flow && !flow->segments.empty()) {
        // This shared pointer keeps the UI object alive while the sheet is open.
        const std::shared_ptr<LearningPageUi> shown = ui();
        co_await shown->showMasteredPathSheet(context, *flow, questionDelta);
      }
      co_return;
    }
    const ShowAnswerResponse r =
        co_await learning.showAnswer(problemToken, learningSpectrumId, s.traversalMode, s.mode);
    if (alive.expired()) co_return;
    // Reads the state again and replaces just the credits, so changes made during the request
    // survive. This happens even if the context is no longer mounted.
    if (const LearningPageState* after = current()) {
      LearningPageState next = *after;
      next.credits = r.remainingCredits;
      set(next);
    }
    if (isMounted(context) && r.answerFlow && !r.answerFlow->segments.empty()) {
      const std::shared_ptr<LearningPageUi> shown = ui();
      co_await shown->showMasteredPathSheet(context, *r.answerFlow, questionDelta);
    }
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("SharedLearningMethods.openMasteredPathSheet"));
  // A failure without a refusal ends here, already logged; a refusal from either request goes on
  // to the restriction.
  if (alive.expired() || !failure.refusal || !isMounted(context)) co_return;
  co_await showRestriction(context, s.degradeLevel, failure.refusal->errorType, s.mode,
                           RestrictionScene::blockedShowAnswer);
}

}  // namespace vorlen::learning
