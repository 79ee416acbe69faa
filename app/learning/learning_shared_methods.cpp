// The operations every way of walking shares: drill-down, question loading, answer reveals, the next
// question of a node and the directory gate.
#include "frame/errors/app_error.h"
#include "learning/learning_failures.h"
#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

namespace {

// Works on a copy, so the caller's s keeps the state from before the request and can be settled
// again when the request fails.
LearningPageState loading(LearningPageState s) {
  s.isLoading = true;
  s.errorMessage.reset();
  return s;
}

// Leaving out the text also clears an older error.
LearningPageState settled(LearningPageState s, std::optional<QString> errorMessage = std::nullopt) {
  s.isLoading = false;
  s.errorMessage = std::move(errorMessage);
  return s;
}

// The node the drill-down enters, with the left node's progress cleared and the way kept.
LearningPageState drilledState(const LearningPageState& s, const ViewerLearningResponse& r,
                               const LearningNodeSessionSnapshot& snapshot) {
  // Starts from a full copy, so fields not named below carry over, among them mode, traversalMode
  // and learningSpectrumId. A new field that belongs to one node or question has to be reset here,
  // or it leaks into the node entered. Going from A to B appends B's token to learningStack and
  // A's snapshot to snapshotStack, so both grow by one together.
  LearningPageState n = s;
  n.currentNode = *r.currentNode;
  n.credits = r.credits;
  n.degradeLevel = r.degradeLevel;
  n.degradeMessage = r.degradeMessage;
  n.pendingDraftUnderstandType = r.pendingDraftUnderstandType;
  n.hasPendingCurrentProblemDraft = r.pendingDraftUnderstandType.has_value();
  n.learningStack.append(r.currentNode->nodeToken);
  n.snapshotStack.append(snapshot);
  n.currentProblemIndex = 0;
  n.completedProblemTokens.clear();
  n.problemCleanRunPassed.clear();
  n.isShowAnswer = false;
  n.isLoading = false;
  n.nodeEnterTime = Timestamp::now();
  n.reviewPracticeGatePending = false;
  n.reviewPracticeGateAwaitLeave = false;
  n.learnCleanRunActive = false;
  n.learnCleanRunReady = false;
  n.pendingDirectoryGate.reset();
  n.errorMessage.reset();
  n.currentProblemContent.reset();
  n.currentAnswerFlow.reset();
  n.reviewWrongGrantFlow.reset();
  n.pendingReviewJump.reset();
  n.reviewPracticeGatePassed.reset();
  n.learnCleanRunFlow.reset();
  return n;
}

}  // namespace

// Asks the server for the node first and moves the walk only when the reply is in. A section just
// opens as an overlay, while other nodes are pushed on the stacks and their current question is
// loaded. A refusal opens the restriction dialog, and another failure leaves its text on the old
// state.
QCoro::Task<void> LearningPageNotifier::drillDown(QString nodeToken, ViewContext context) {
  // Copied into the coroutine because the notifier may be gone when a request returns. After a
  // wait it has to be tested before members are used.
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now) co_return;
  const LearningPageState s = *now;
  saveFlowViewportForProblem();
  // This number is what isDrillDownCurrent gets after each wait. Of two overlapping calls numbered
  // 4 and 5, the first is then the outdated one and must not write its node over the other's.
  const int seq = ++drillDownSeq_;
  set(loading(s));
  // C++ forbids co_await inside a catch handler, and the restriction dialog is awaited. The
  // handler therefore only stores the exception, and the handling follows the try block.
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const ViewerLearningResponse r =
        co_await learning.getNodeByToken(nodeToken, s.learningSpectrumId, s.traversalMode, s.mode);
    if (alive.expired()) co_return;
    if (!isDrillDownCurrent(seq, s.learningSpectrumId)) {
      clearLoading();
      co_return;
    }
    if (r.currentNode->kind == ServerNodeKind::section) {
      // A lecture opens over the page; the walk stays where it was.
      set(settled(s));
      if (isMounted(context)) {
        ui()->openLectureLookup(context, *r.currentNode, s.learningSpectrumId);
      } else {
        errors::UnknownAppError(QStringLiteral("drillDown 命中 section 但 context 不可用，无法弹查阅叠层"),
                                QStringLiteral("无法打开查阅页，请重试"))
            .present(QStringLiteral("SharedLearningMethods.drillDown"), errors::ErrorDisplayMode::silent);
      }
      co_return;
    }
    const LearningNodeSessionSnapshot snapshot = LearningNodeSessionSnapshot::fromState(s);
    if (s.mode == LearningMode::review && !s.reviewWalkActive) {
      reviewDrillDownOriginToken_ =
          s.currentNode ? std::optional<QString>(s.currentNode->nodeToken) : std::optional<QString>();
    }
    const LearningPageState entered = withPendingCleanRunIfGraded(drilledState(s, r, snapshot));
    set(entered);
    // The node is published before its question is fetched, so the move shows without waiting for
    // the content. This second wait needs its own check, as the reader may have drilled on
    // meanwhile.
    co_await loadCurrentProblemContent(entered);
    if (alive.expired() || !isDrillDownCurrent(seq, s.learningSpectrumId)) co_return;
    co_await ensureLearnCleanRunHydrated();
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure = logSilently(failed, QStringLiteral("SharedLearningMethods.drillDown"));
  if (alive.expired()) co_return;
  if (!isDrillDownCurrent(seq, s.learningSpectrumId)) {
    clearLoading();
    co_return;
  }
  if (!failure.refusal) {
    set(settled(s, failure.readerText));
    co_return;
  }
  set(settled(s));
  co_await showRestriction(context, s.degradeLevel, failure.refusal->errorType, s.mode,
                           RestrictionScene::blockedDrillDown);
}

// Leaves the state alone when there is no current question. After the wait both the number and the
// token are checked, so that a reply for a question the reader has left is not stored.
QCoro::Task<void> LearningPageNotifier::loadCurrentProblemContent(LearningPageState s) {
  const Alive alive = alive_;
  const std::optional<QString> token = s.currentProblemToken();
  if (!token) co_return;
  const int seq = ++problemContentSeq_;
  set(loading(s));
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const ViewerProblemContent reply =
        co_await learning.getProblemByToken(*token, s.learningSpectrumId, s.traversalMode, s.mode);
    if (alive.expired()) co_return;
    if (!isProblemContentLoadCurrent(seq, *token)) {
      clearLoading();
      co_return;
    }
    // Builds on the state as it is now, not on the s from before the wait, so changes made
    // meanwhile survive; s serves only when there is no current state.
    LearningPageState next = current() ? *current() : s;
    next.currentProblemContent = reply;
    set(settled(std::move(next)));
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("SharedLearningMethods.loadCurrentProblemContent"));
  if (alive.expired()) co_return;
  if (!isProblemContentLoadCurrent(seq, *token)) {
    clearLoading();
    co_return;
  }
  // The content shown before stays.
  set(settled(current() ? *current() : s, failure.readerText));
}

// The interactive flag decides only what a failure does: when true, isShowAnswer stays as it was
// and a refusal opens the dialog; when false, the answer is hidden and no dialog appears. An s
// that is still loading is ignored, so callers have to pass a settled one.
QCoro::Task<void> LearningPageNotifier::showAnswer(ViewContext context, LearningPageState s,
                                                   bool interactive) {
  const Alive alive = alive_;
  if (s.isLoading) co_return;
  const std::optional<QString> token = s.currentProblemToken();
  if (!token) co_return;
  const int seq = ++showAnswerSeq_;
  set(loading(s));
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const ShowAnswerResponse r =
        co_await learning.showAnswer(*token, s.learningSpectrumId, s.traversalMode, s.mode);
    if (alive.expired()) co_return;
    if (!isShowAnswerCurrent(seq, *token)) {
      clearLoading();
      co_return;
    }
    LearningPageState next = current() ? *current() : s;
    next.isShowAnswer = true;
    next.currentAnswerFlow = optionalOf(r.answerFlow);
    next.credits = r.remainingCredits;
    set(settled(std::move(next)));
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure = logSilently(failed, QStringLiteral("SharedLearningMethods.showAnswer"));
  if (alive.expired()) co_return;
  if (!isShowAnswerCurrent(seq, *token)) {
    clearLoading();
    co_return;
  }
  LearningPageState next = current() ? *current() : s;
  if (!interactive) next.isShowAnswer = false;
  if (!failure.refusal) {
    set(settled(std::move(next), failure.readerText));
    co_return;
  }
  set(settled(std::move(next)));
  if (interactive) {
    co_await showRestriction(context, s.degradeLevel, failure.refusal->errorType, s.mode,
                             RestrictionScene::blockedShowAnswer);
  }
}

// Without content or a detailed answer the flag is set locally and no request is made; otherwise
// showAnswer asks the server.
QCoro::Task<void> LearningPageNotifier::revealAnswer(ViewContext context, LearningPageState s) {
  if (!s.currentProblemContent || !s.currentProblemContent->hasDetailedAnswer) {
    // Only a detailed answer costs credits: the rest shows at once.
    s.isShowAnswer = true;
    set(settled(std::move(s)));
    co_return;
  }
  co_await showAnswer(context, std::move(s), true);
}

// Except for "easy", the draft is sent before the answer is shown, and the answer opens only if
// the server accepted it. A second tap is ignored while the first is still loading.
QCoro::Task<void> LearningPageNotifier::saveDraftAndShowAnswer(ViewContext context, UnderstandType type) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !now->currentNode || now->isLoading) co_return;
  const LearningPageState s = *now;
  // When isLearnDfs() holds, "wrong" and "good" go to the clean run study instead, and no draft is
  // sent from here.
  if (s.isLearnDfs() && (type == UnderstandType::wrong || type == UnderstandType::good)) {
    co_await enterLearnCleanRunStudy(type);
    co_return;
  }
  set(loading(s));
  if (type == UnderstandType::easy) {
    // No draft goes to the server for "easy".
    LearningPageState d = settled(s);
    d.hasPendingCurrentProblemDraft = true;
    d.pendingDraftUnderstandType = UnderstandType::easy;
    set(d);
    const ViewContext shown = isMounted(context) ? context : ViewContext();
    co_await revealAnswer(shown, d);
    co_return;
  }
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const SaveNodeEvaluationDraftResponse r = co_await learning.saveNodeEvaluationDraft(
        s.currentNode->nodeToken, s.learningSpectrumId, type, s.currentProblemIndex, !s.hasNextProblem());
    if (alive.expired()) co_return;
    // Taken over as it stood, the answer would carry the reader back to a question they left.
    const LearningPageState* after = current();
    if (!after || !after->isAtProblem(s.currentNode->nodeToken, s.currentProblemIndex)) {
      clearLoading();
      co_return;
    }
    LearningPageState d = settled(s);
    // A draft that was not accepted leaves the flag false and the type empty together, and the
    // answer stays hidden.
    d.hasPendingCurrentProblemDraft = r.accepted;
    d.pendingDraftUnderstandType = r.accepted ? std::optional<UnderstandType>(type) : std::nullopt;
    set(d);
    const ViewContext shown = isMounted(context) ? context : ViewContext();
    if (r.accepted) co_await revealAnswer(shown, d);
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("SharedLearningMethods.saveDraftAndShowAnswer"));
  if (alive.expired() || settleFailureBelow(s, failure.readerText)) co_return;
  set(settled(s, failure.readerText));
}

QCoro::Task<void> LearningPageNotifier::nextProblemInNode() {
  const LearningPageState* now = current();
  if (!now || !now->hasNextProblem()) co_return;
  const LearningPageState s = *now;
  if (s.isLearnDfs()) {
    const bool graded = s.pendingDraftUnderstandType == UnderstandType::wrong ||
                        s.pendingDraftUnderstandType == UnderstandType::good;
    const auto passed = s.problemCleanRunPassed.find(s.currentProblemIndex);
    // A missing entry counts as not passed. At index 2 with the grade "wrong", {2: false} or no
    // entry stops the step, while {2: true} lets it go on if no clean run is active or ready.
    const bool rerun = passed != s.problemCleanRunPassed.end() && passed->second;
    // The clean run holds the question until its re-do passed.
    if (s.learnCleanRunActive || s.learnCleanRunReady || (graded && !rerun)) co_return;
  }
  // Has to come before the new state is set, while the current one still points at the question
  // being left.
  saveFlowViewportForProblem();
  LearningPageState n = s;
  if (const auto token = s.currentProblemToken()) n.completedProblemTokens.insert(*token);
  // Index, content, answer and draft change in one copy, so the new index is never published
  // together with the old question's answer.
  n.currentProblemIndex = s.currentProblemIndex + 1;
  n.isShowAnswer = false;
  n.hasPendingCurrentProblemDraft = false;
  n.learnCleanRunActive = false;
  n.learnCleanRunReady = false;
  n.errorMessage.reset();
  n.currentProblemContent.reset();
  n.currentAnswerFlow.reset();
  n.pendingDraftUnderstandType.reset();
  n.learnCleanRunFlow.reset();
  set(n);
  co_await loadCurrentProblemContent(n);
}

// The server is told first and the gate is dropped only on success, so a failed call leaves the
// reader at the gate with the error text and can be repeated.
QCoro::Task<void> LearningPageNotifier::markDirectoryPresentedAndReveal() {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !now->pendingDirectoryGate) co_return;
  const LearningPageState s = *now;
  set(loading(s));
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    co_await learning.markDirectoryPresented(s.pendingDirectoryGate->nodeToken, s.learningSpectrumId);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    const LearningFailure failure =
        logSilently(failed, QStringLiteral("SharedLearningMethods.markDirectoryPresentedAndReveal"));
    if (alive.expired()) co_return;
    const LearningPageState* after = current();
    // The tokens are compared because another gate may stand there by now: a failure at gate A
    // must not put A back over gate B.
    if (!after || !after->pendingDirectoryGate ||
        after->pendingDirectoryGate->nodeToken != s.pendingDirectoryGate->nodeToken) {
      // The reader went on from the gate meanwhile (a reference in its introduction).
      clearLoading();
      co_return;
    }
    // The gate stays.
    set(settled(s, failure.readerText));
    co_return;
  }
  if (alive.expired()) co_return;
  LearningPageState n = settled(current() ? *current() : s);
  n.pendingDirectoryGate.reset();
  set(n);
  // Has to get n, not s: the load publishes the state it is given, and s would bring the gate
  // back.
  co_await loadCurrentProblemContent(n);
}

}  // namespace vorlen::learning
