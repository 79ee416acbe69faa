// The challenge: the questions breadth-first in the server's order, the reader's own verdict on each, a
// failed verdict skipping the rest of its node for this run, and the reset once nothing is left.
#include <algorithm>

#include "learning/learning_failures.h"
#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

namespace {

// Starts from a fresh initial state, so the verdict, the shown answer and any draft marks of the
// previous question cannot leak into the next node. What must outlast the node, the skipped
// tokens, is passed in. The response must hold a currentNode, which is dereferenced without a
// test.
LearningPageState challengeNodeState(qint64 learningSpectrumId, const ViewerLearningResponse& v,
                                     QSet<QString> skipped) {
  LearningPageState n = initialLearningPageState(learningSpectrumId);
  n.currentNode = *v.currentNode;
  n.pendingDirectoryGate = optionalOf(v.pendingDirectoryGate);
  n.credits = v.credits;
  n.degradeLevel = v.degradeLevel;
  n.degradeMessage = v.degradeMessage;
  n.mode = LearningMode::learn;
  n.traversalMode = TraversalMode::bfs;
  n.nodeEnterTime = Timestamp::now();
  n.learningStack = {v.currentNode->nodeToken};
  n.challengeSkipNodeTokens = std::move(skipped);
  return n;
}

// QSet has no fixed iteration order; sorting makes equal sets give equal lists, so {b, a} and {a,
// b} both become [a, b].
std::vector<QString> listOf(const QSet<QString>& set) {
  std::vector<QString> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

QCoro::Task<void> LearningPageNotifier::startChallengeMode(ViewContext context) {
  // The notifier can be gone when a co_await resumes, so the token is tested before members are
  // used again.
  const Alive alive = alive_;
  const std::optional<LearningPageState> before = beginModeStartLoading();
  if (!before) co_return;
  const LearningPageState s = *before;
  bool reset = false;
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const std::optional<ViewerLearningResponse> v =
        co_await learning.getChallengeModeBFS(s.learningSpectrumId);
    if (alive.expired()) co_return;
    if (v) {
      clearFlowViewportMemo();
      // A new run starts with an empty skip set, so nodes failed in an earlier run can come up
      // again.
      const LearningPageState fresh = challengeNodeState(s.learningSpectrumId, *v, {});
      set(fresh);
      // While a directory gate is pending, the question's content is not loaded here.
      if (!fresh.pendingDirectoryGate) co_await loadCurrentProblemContent(fresh);
      if (alive.expired()) co_return;
    } else {
      // No response means nothing is left to ask. The start is settled before the dialog opens,
      // because the wait for the reader's choice has no time limit.
      settleModeStart(s);
      if (isMounted(context)) {
        const std::optional<bool> choice = co_await ui()->showChallengeCompleteDialog(context);
        if (alive.expired()) co_return;
        // A dialog closed without a choice gives an empty optional, which is not equal to true and
        // so counts as no. The page may also have gone while the dialog was open, hence the second
        // mounted test.
        reset = choice == true && isMounted(context);
      }
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    const LearningFailure failure =
        logSilently(failed, QStringLiteral("ChallengeModeMixin.startChallengeMode"));
    if (alive.expired()) co_return;
    settleModeStart(s, failure.readerText);
  }
  if (alive.expired()) co_return;
  endModeStart();
  // The reset calls startChallengeMode again, so it has to wait until endModeStart has closed this
  // start.
  if (reset) co_await resetChallengeModeProgress(context);
}

QCoro::Task<void> LearningPageNotifier::resetChallengeModeProgress(ViewContext context) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now) co_return;
  // Copied before the loading mark is set, so that the paths below can go back to the state as it
  // was.
  const LearningPageState s = *now;
  LearningPageState resetting = s;
  resetting.isLoading = true;
  set(resetting);
  std::optional<QString> failedText;
  try {
    const LearningApi learning = api();
    co_await learning.resetChallengeModeProgress(s.learningSpectrumId);
    if (alive.expired()) co_return;
    // The server has already reset its progress, but with no page left there is no restart; the
    // old state returns without its loading mark and error.
    if (!isMounted(context)) {
      LearningPageState gone = s;
      gone.isLoading = false;
      gone.errorMessage.reset();
      set(gone);
      co_return;
    }
    ui()->showToast(context, QStringLiteral("重置成功"), QStringLiteral("挑战模式进度已重置"));
  } catch (...) {
    failedText =
        logSilently(std::current_exception(), QStringLiteral("ChallengeModeMixin.resetChallengeModeProgress"))
            .readerText;
  }
  if (alive.expired()) co_return;
  if (failedText) {
    LearningPageState back = s;
    back.isLoading = false;
    back.errorMessage = failedText;
    set(back);
    if (isMounted(context)) ui()->showToast(context, QStringLiteral("重置失败"), *failedText);
    co_return;
  }
  co_await startChallengeMode(context);
  if (alive.expired()) co_return;
  // If beginModeStartLoading yields nothing, startChallengeMode returns at once and the loading
  // mark set above would still stand.
  clearLoading();
}

QCoro::Task<void> LearningPageNotifier::answerChallengeGate(ViewContext context, bool passed) {
  const LearningPageState* now = current();
  // challengeGatePassed is tested for holding a value, not for being true: after either verdict, a
  // second one on the same question is ignored.
  if (!now || !now->currentNode || now->mode != LearningMode::learn ||
      now->traversalMode != TraversalMode::bfs || now->challengeGatePassed || now->isLoading) {
    co_return;
  }
  LearningPageState s = *now;
  // A failed node joins the skip set at once, before the reader continues, so the set is complete
  // when continueChallenge reads it.
  if (!passed) s.challengeSkipNodeTokens.insert(s.currentNode->nodeToken);
  s.challengeGatePassed = passed;
  set(s);
  const ViewContext shown = isMounted(context) ? context : ViewContext();
  co_await revealAnswer(shown, s);
}

QCoro::Task<void> LearningPageNotifier::continueChallenge(ViewContext context) {
  const LearningPageState* now = current();
  if (!now || now->mode != LearningMode::learn || now->traversalMode != TraversalMode::bfs ||
      !now->challengeGatePassed) {
    co_return;
  }
  const LearningPageState s = *now;
  const std::vector<QString> skipped = listOf(s.challengeSkipNodeTokens);
  // The guard above ensures that a verdict is present. Failing question 1 of 3 leaves the node
  // through advanceChallengeAfterSessionSkip with no grade given here; failing question 3 grades
  // the node wrong. Passing question 1 moves to question 2, and passing question 3 grades it easy.
  if (*s.challengeGatePassed == false) {
    if (s.hasNextProblem()) {
      co_await advanceChallengeAfterSessionSkip(context, s);
    } else {
      co_await handleLearningUnderstand(context, UnderstandType::wrong, false, skipped);
    }
    co_return;
  }
  if (s.hasNextProblem()) {
    LearningPageState next = s;
    // A verdict left in place would make answerChallengeGate ignore the reader's verdict on the
    // next question.
    next.challengeGatePassed.reset();
    set(next);
    co_await nextProblemInNode();
  } else {
    co_await handleLearningUnderstand(context, UnderstandType::easy, false, skipped);
  }
}

QCoro::Task<void> LearningPageNotifier::advanceChallengeAfterSessionSkip(ViewContext context,
                                                                         LearningPageState s) {
  const Alive alive = alive_;
  if (!s.currentNode) co_return;
  QSet<QString> skipped = s.challengeSkipNodeTokens;
  // The set absorbs a duplicate, so it does not matter that answerChallengeGate has normally added
  // this token already.
  skipped.insert(s.currentNode->nodeToken);
  LearningPageState sending = s;
  sending.isLoading = true;
  sending.challengeSkipNodeTokens = skipped;
  set(sending);
  bool reset = false;
  std::optional<QString> failedText;
  try {
    const LearningApi learning = api();
    // The whole set goes with each request, not just the newest token: with a skipped earlier and
    // b failed now, the list is [a, b].
    const std::optional<ViewerLearningResponse> v =
        co_await learning.getChallengeModeBFS(s.learningSpectrumId, listOf(skipped));
    if (alive.expired()) co_return;
    if (!v) {
      // With nothing left to ask, the old node stays in the state but its answer and verdict are
      // cleared, so continueChallenge does nothing until a new verdict exists.
      LearningPageState done = s;
      done.isShowAnswer = false;
      done.isLoading = false;
      done.errorMessage.reset();
      done.currentAnswerFlow.reset();
      done.challengeGatePassed.reset();
      done.challengeSkipNodeTokens = skipped;
      set(done);
      if (isMounted(context)) {
        const std::optional<bool> choice = co_await ui()->showChallengeCompleteDialog(context);
        if (alive.expired()) co_return;
        reset = choice == true && isMounted(context);
      }
    } else {
      clearFlowViewportMemo();
      // The skip set is carried into the next node, unlike in startChallengeMode, because the run
      // goes on.
      const LearningPageState next = challengeNodeState(s.learningSpectrumId, *v, skipped);
      set(next);
      if (!next.pendingDirectoryGate) co_await loadCurrentProblemContent(next);
      if (alive.expired()) co_return;
    }
  } catch (...) {
    failedText = logSilently(std::current_exception(),
                             QStringLiteral("LearningPageNotifier._advanceChallengeAfterSessionSkip"))
                     .readerText;
  }
  if (alive.expired()) co_return;
  if (failedText) {
    // The failed verdict stays in the restored state, so continueChallenge can be called again and
    // repeats the request with the same skip set.
    LearningPageState back = s;
    back.isLoading = false;
    back.errorMessage = failedText;
    back.challengeSkipNodeTokens = skipped;
    set(back);
    co_return;
  }
  if (reset) co_await resetChallengeModeProgress(context);
}

}  // namespace vorlen::learning
