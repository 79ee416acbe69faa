// Learn mode: the depth-first walk in the server's order, the node grade and the node advances it answers
// with, the return from a drill-down included.
#include "learning/learning_failures.h"
#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

namespace {

// The values of entering a node: from the server's answer, at its first question, a fresh visit.
void enterValues(LearningPageState& n, const ViewerLearningResponse& v) {
  // The answer must hold a node: it is dereferenced here without a test.
  n.currentNode = *v.currentNode;
  n.pendingDirectoryGate = optionalOf(v.pendingDirectoryGate);
  n.credits = v.credits;
  n.degradeLevel = v.degradeLevel;
  n.degradeMessage = v.degradeMessage;
  n.currentProblemIndex = 0;
  n.nodeEnterTime = Timestamp::now();
  n.isNodePreviouslyLearned = false;
  n.hasPendingCurrentProblemDraft = v.pendingDraftUnderstandType.has_value();
  n.pendingDraftUnderstandType = v.pendingDraftUnderstandType;
  // Both records belong to the node being left. Passes are keyed by question index, so a pass at
  // index 0 there would otherwise count for the first question here.
  n.completedProblemTokens.clear();
  n.problemCleanRunPassed.clear();
  n.currentProblemContent.reset();
}

// The state after a node grade, before it moves on: the question's answer and study are over.
LearningPageState gradedBase(const LearningPageState& s, const UnderstandResponse& r) {
  // Starts from the state before the request, so the node, question index and both stacks survive
  // for the caller to move on. Credits are replaced by the server's total, not added to.
  LearningPageState b = s;
  b.credits = r.totalCredits;
  b.isShowAnswer = false;
  b.isLoading = false;
  b.hasPendingCurrentProblemDraft = false;
  b.learnCleanRunActive = false;
  b.learnCleanRunReady = false;
  b.errorMessage.reset();
  b.currentAnswerFlow.reset();
  b.pendingDraftUnderstandType.reset();
  b.learnCleanRunFlow.reset();
  b.challengeGatePassed.reset();
  return b;
}

}  // namespace

QCoro::Task<void> LearningPageNotifier::startLearning(ViewContext context) {
  const Alive alive = alive_;
  // An empty result ends the start here without endModeStart. Past this point every path on which
  // the notifier survives goes through endModeStart.
  const std::optional<LearningPageState> before = beginModeStartLoading();
  if (!before) co_return;
  const LearningPageState s = *before;
  std::exception_ptr failed;
  bool challenge = false;
  try {
    const LearningApi learning = api();
    const std::optional<ViewerLearningResponse> answer =
        co_await learning.getLearningSpectrumTokenized(s.learningSpectrumId);
    if (alive.expired()) co_return;
    if (answer) {
      // Built from the initial state rather than from s, so nothing of an earlier mode or
      // drill-down carries over; the stack then holds just the entered node.
      LearningPageState fresh = initialLearningPageState(s.learningSpectrumId);
      enterValues(fresh, *answer);
      fresh.learningStack = {answer->currentNode->nodeToken};
      clearFlowViewportMemo();
      co_await enterNode(fresh);
      if (alive.expired()) co_return;
    } else {
      // Nothing is left to learn.
      settleModeStart(s);
      if (isMounted(context)) {
        const std::shared_ptr<LearningPageUi> shown = ui();
        // Holding the shared pointer keeps the dialog's owner alive while the reader decides.
        const std::optional<bool> choice = co_await shown->offerChallengeAfterLearning(context);
        if (alive.expired()) co_return;
        // A dialog closed without a choice gives no value and counts as a refusal.
        challenge = choice == true && isMounted(context);
      }
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    const LearningFailure failure = logSilently(failed, QStringLiteral("LearningModeMixin.startLearning"));
    if (alive.expired()) co_return;
    settleModeStart(s, failure.readerText);
  }
  if (alive.expired()) co_return;
  endModeStart();
  // Runs after endModeStart, so the challenge does not begin inside a start that is still open.
  if (challenge) co_await startChallengeMode(context);
}

// Common last step of entering a node: publishes the state, loads its question, then restores any
// clean-run study. The caller must have filled in the node and both stacks.
QCoro::Task<void> LearningPageNotifier::enterNode(LearningPageState next) {
  const Alive alive = alive_;
  const LearningPageState entered = withPendingCleanRunIfGraded(std::move(next));
  set(entered);
  // A pending gate puts the introduction first, so the question is not loaded yet.
  if (!entered.pendingDirectoryGate) co_await loadCurrentProblemContent(entered);
  if (alive.expired()) co_return;
  co_await ensureLearnCleanRunHydrated();
}

// Records a grade, then follows the server's answer: stay on the question for a re-do, finish the
// spectrum, stay on the node when no next one is named, or fetch the next node and enter it. After
// each of the two requests it tests that the notifier lives and that this grade is still the
// current one, before it writes any state.
QCoro::Task<void> LearningPageNotifier::handleLearningUnderstand(
    ViewContext context, UnderstandType type, bool afterCleanRun,
    std::optional<std::vector<QString>> sessionSkipNodeTokens) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  // Sections and directories take no grade; leaving here, before isLoading is set, leaves the page
  // unchanged.
  if (!now || !now->currentNode || now->currentNode->kind == ServerNodeKind::section ||
      now->currentNode->kind == ServerNodeKind::directory) {
    co_return;
  }
  const LearningPageState s = *now;
  LearningPageState sending = s;
  sending.isLoading = true;
  set(sending);
  // Each grade gets a new number. After a request it is tested together with the node and the
  // spectrum, so an overtaken answer clears the loading mark and does no more.
  const int seq = ++understandSeq_;
  const QString nodeToken = s.currentNode->nodeToken;
  const std::optional<QString> problemToken = s.currentProblemToken();
  // The question's token, index and text are kept now because the notice is shown after the page
  // has moved to another node.
  const qint64 problemIndex = s.currentProblemIndex;
  const std::optional<QString> questionDelta =
      s.currentProblemContent ? std::optional<QString>(s.currentProblemContent->contentDelta) : std::nullopt;
  // Just marks the notice as due. The paths that stay or finish return before it is shown.
  const bool masteredDue = !afterCleanRun && type == UnderstandType::easy && s.isLearnDfs();
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const UnderstandResponse r = co_await learning.recordUnderstand(
        nodeToken, s.learningSpectrumId, s.mode, s.traversalMode, s.nodeDwellTimeMs(), type,
        s.currentProblemIndex, !s.hasNextProblem(), afterCleanRun, std::move(sessionSkipNodeTokens));
    if (alive.expired()) co_return;
    if (!isUnderstandCurrent(seq, nodeToken, s.learningSpectrumId)) {
      clearLoading();
      co_return;
    }
    const LearningPageState base = gradedBase(s, r);
    if (r.proofCompleted && isMounted(context)) {
      ui()->showToast(context, QStringLiteral("闭环完成：") + *r.proofCompleted,
                      QStringLiteral("获得 ") + QString::number(r.creditsEarned) + QStringLiteral(" 信用"));
    }
    if (r.stayForCleanRun) {
      // The server holds the reader on the question until a re-do without help passes.
      LearningPageState stay = s;
      stay.credits = r.totalCredits;
      stay.isShowAnswer = true;
      stay.isLoading = false;
      stay.errorMessage.reset();
      // Prefers the flow sent with the answer and falls back to the study flow already held. Both
      // fields get the same flow, because the study is restored from learnCleanRunFlow.
      stay.currentAnswerFlow =
          r.wrongGrantAnswerFlow ? optionalOf(r.wrongGrantAnswerFlow) : s.learnCleanRunFlow;
      stay.learnCleanRunFlow = stay.currentAnswerFlow;
      stay.hasPendingCurrentProblemDraft = true;
      // Keeps the grade the server settled on, which need not be the one pressed.
      stay.pendingDraftUnderstandType = r.understandType;
      // Active without ready means the reader is still studying the answer, and the bottom bar
      // then offers the button that starts the independent attempt.
      stay.learnCleanRunActive = true;
      stay.learnCleanRunReady = false;
      set(stay);
      co_return;
    }
    if (r.jumpType == UnderstandJumpType::none && !r.nextNodeToken) {
      // The whole spectrum is learned.
      set(base);
      if (isMounted(context)) {
        const std::shared_ptr<LearningPageUi> shown = ui();
        co_await shown->showLearningCompleteDialog(context, base.mode);
        if (alive.expired()) co_return;
      }
      clearFlowViewportMemo();
      set(initialLearningPageState(s.learningSpectrumId));
      co_return;
    }
    // A jump without a target: the grade counts and the answer closes, but the reader stays on
    // this node.
    if (!r.nextNodeToken) {
      set(base);
      co_return;
    }
    const ViewerLearningResponse v =
        co_await learning.getNodeByToken(*r.nextNodeToken, s.learningSpectrumId, s.traversalMode, s.mode);
    if (alive.expired()) co_return;
    if (!isUnderstandCurrent(seq, nodeToken, s.learningSpectrumId)) {
      clearLoading();
      co_return;
    }
    if (r.resetStack) {
      // Called while the state still names the question being left; enterNode replaces that state.
      saveFlowViewportForProblem();
      LearningPageState next = base;
      enterValues(next, v);
      // The gate sent with the grade overrides the one enterValues took from the fetched node.
      next.pendingDirectoryGate = optionalOf(r.pendingDirectoryGate);
      next.learningStack = {v.currentNode->nodeToken};
      // The new walk has no drill-down to return to, so old snapshots must go with the old stack.
      next.snapshotStack.clear();
      co_await enterNode(next);
    } else if (r.jumpType == UnderstandJumpType::parent && !s.snapshotStack.isEmpty()) {
      // A drilled-down child is finished: back to the node it was reached from.
      NodeAdvanceResponse back;
      // Recast as a return to the source so that applyNodeAdvance restores the snapshot. Credits
      // come from the grade, the node and degrade values from the fetch.
      back.jumpType = NodeAdvanceJumpType::backToSource;
      back.targetNode = v.currentNode;
      back.totalCredits = r.totalCredits;
      back.degradeLevel = v.degradeLevel;
      back.degradeMessage = v.degradeMessage;
      co_await applyNodeAdvance(back);
    } else {
      const bool parent = r.jumpType == UnderstandJumpType::parent;
      QList<QString> stack = s.learningStack;
      // A parent jump drops a level before the top is replaced: [A, B, C] with parent P becomes
      // [A, P], while a plain move to N gives [A, B, N]. From [A] alone, the parent jump empties
      // the stack and it restarts as [P].
      if (parent && !stack.isEmpty()) stack.removeLast();
      if (stack.isEmpty()) {
        stack = {v.currentNode->nodeToken};
      } else {
        stack.last() = v.currentNode->nodeToken;
      }
      QList<LearningNodeSessionSnapshot> snapshots = s.snapshotStack;
      if (parent && !snapshots.isEmpty()) snapshots.removeLast();
      saveFlowViewportForProblem();
      LearningPageState next = base;
      enterValues(next, v);
      next.learningStack = stack;
      next.snapshotStack = snapshots;
      co_await enterNode(next);
    }
    if (alive.expired()) co_return;
    if (masteredDue && isMounted(context))
      showMasteredNotice(context, questionDelta, problemIndex, true, problemToken);
    co_return;
  } catch (...) {
    // C++ does not allow co_await in a handler, so the exception is kept and the recovery, which
    // awaits, runs after it.
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("LearningModeMixin.handleLearningUnderstand"));
  if (alive.expired()) co_return;
  if (!isUnderstandCurrent(seq, nodeToken, s.learningSpectrumId)) {
    // The reader left the node meanwhile: a late refusal must not carry them back.
    clearLoading();
    co_return;
  }
  // Goes back to the state before sending, with its answer and draft, so the reader can grade
  // again.
  LearningPageState refused = s;
  refused.isLoading = false;
  refused.errorMessage = failure.readerText;
  set(refused);
  const QString mustRedo = QStringLiteral("须先独立做一遍");
  // This phrase in either text means the server wants an independent attempt first. In the
  // depth-first walk the reader is then led back to the study instead of being left with just the
  // message.
  if (refused.isLearnDfs() &&
      (failure.readerText.contains(mustRedo) || failure.technicalText.contains(mustRedo))) {
    co_await recoverLearnCleanRunStudy(refused);
  }
}

// Applies an advance to the current state. A return to the source restores the latest snapshot, or
// opens the target afresh when there is none; anything else updates credits and degrade values and
// leaves the node alone.
QCoro::Task<void> LearningPageNotifier::applyNodeAdvance(NodeAdvanceResponse a) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now) co_return;
  const LearningPageState c = *now;
  if (a.jumpType != NodeAdvanceJumpType::backToSource || !a.targetNode) {
    LearningPageState next = c;
    next.credits = a.totalCredits;
    next.degradeLevel = a.degradeLevel;
    next.degradeMessage = a.degradeMessage;
    next.isLoading = false;
    next.errorMessage.reset();
    set(next);
    co_return;
  }
  saveFlowViewportForProblem();
  // Refers into the by-value parameter, which lives in the coroutine frame and so outlasts the
  // suspensions below.
  const ViewerNodeView& target = *a.targetNode;
  // With no snapshot there is no earlier position to restore: the target opens at its first
  // question as the only stack entry. Mode, review walk and challenge fields are copied one by
  // one, because the initial state would drop them.
  if (c.snapshotStack.isEmpty()) {
    LearningPageState fresh = initialLearningPageState(c.learningSpectrumId);
    fresh.currentNode = target;
    fresh.credits = a.totalCredits;
    fresh.degradeLevel = a.degradeLevel;
    fresh.degradeMessage = a.degradeMessage;
    fresh.nodeEnterTime = Timestamp::now();
    fresh.learningStack = {target.nodeToken};
    fresh.mode = c.mode;
    fresh.traversalMode = c.traversalMode;
    fresh.reviewWalkActive = c.reviewWalkActive;
    fresh.reviewWalkAwaitReask = c.reviewWalkAwaitReask;
    fresh.reviewWalkAnswerFlow = c.reviewWalkAnswerFlow;
    fresh.challengeGatePassed = c.challengeGatePassed;
    fresh.challengeSkipNodeTokens = c.challengeSkipNodeTokens;
    set(fresh);
    // A node without questions has nothing to load.
    if (!target.problemTokens.empty()) co_await loadCurrentProblemContent(fresh);
    co_return;
  }
  // Back from a drill-down: the node left, at its question, with its answer and study as they were.
  const LearningNodeSessionSnapshot p = c.snapshotStack.last();
  // The depth counts entries, so the source sits one below it. With [A, B, C] and depth 2 the
  // position is 1, the token is B and the stack is cut to [A, B]. With depth 0 the position is -1,
  // so the target's own token is used and becomes the whole stack.
  const qint64 position = p.sourceStackDepth - 1;
  const QString restoredToken =
      position >= 0 && position < c.learningStack.size() ? c.learningStack[position] : target.nodeToken;
  // Takes the fetched node's content but the token of the stack entry, so the node and the top of
  // the stack agree.
  ViewerNodeView restored = target;
  restored.nodeToken = restoredToken;
  QList<QString> stack = c.learningStack.mid(0, qsizetype(std::max<qint64>(p.sourceStackDepth, 0)));
  if (stack.isEmpty()) {
    stack = {restoredToken};
  } else {
    stack.last() = restoredToken;
  }
  const qint64 count = qint64(restored.problemTokens.size());
  // The node may now have fewer questions than when it was left: index 5 with 3 questions becomes
  // 2, and a negative index or an empty node gives 0.
  const qint64 index =
      count == 0 || p.currentProblemIndex < 0 ? 0 : std::min(p.currentProblemIndex, count - 1);
  LearningPageState back = c;
  back.currentNode = restored;
  back.pendingDirectoryGate.reset();
  back.credits = a.totalCredits;
  back.degradeLevel = a.degradeLevel;
  back.degradeMessage = a.degradeMessage;
  back.currentProblemIndex = index;
  back.learningStack = stack;
  // Removes just the snapshot being restored; those of outer drill-downs wait for their own
  // return.
  back.snapshotStack.removeLast();
  back.isLoading = false;
  back.errorMessage.reset();
  // Still the child's content at this point; the source's question is loaded after the state is
  // set.
  back.currentProblemContent.reset();
  back.currentAnswerFlow.reset();
  back.completedProblemTokens = p.completedProblemTokens;
  back.isShowAnswer = p.isShowAnswer;
  back.isNodePreviouslyLearned = p.isNodePreviouslyLearned;
  back.hasPendingCurrentProblemDraft = p.hasPendingCurrentProblemDraft;
  back.pendingDraftUnderstandType = p.pendingDraftUnderstandType;
  // The original entry time returns, where entering a node anew would restart it.
  back.nodeEnterTime = p.nodeEnterTime;
  back.reviewPracticeGatePending = p.reviewPracticeGatePending;
  back.reviewPracticeGateAwaitLeave = p.reviewPracticeGateAwaitLeave;
  back.reviewPracticeGatePassed = p.reviewPracticeGatePassed;
  back.pendingReviewJump = p.pendingReviewJump;
  back.learnCleanRunActive = p.learnCleanRunActive;
  back.learnCleanRunReady = p.learnCleanRunReady;
  back.learnCleanRunFlow = p.learnCleanRunFlow;
  back.problemCleanRunPassed = p.problemCleanRunPassed;
  // Derived from the restored jump, so a flow belonging to the child cannot remain.
  back.reviewWrongGrantFlow = p.pendingReviewJump ? optionalOf(p.pendingReviewJump->wrongGrantAnswerFlow)
                                                  : std::optional<SolutionFlow>();
  set(back);
  if (restored.problemTokens.empty()) co_return;
  co_await loadCurrentProblemContent(back);
  if (alive.expired()) co_return;
  // Read again because loading replaces the state. If it failed or brought no content, no answer
  // is opened over it.
  const LearningPageState* loaded = current();
  if (!loaded || loaded->errorMessage || !loaded->currentProblemContent) co_return;
  LearningPageState shown = *loaded;
  // The study comes before a plainly shown answer: its flow is in the snapshot and is put back as
  // it was, ready mark included.
  if (p.learnCleanRunActive) {
    shown.isShowAnswer = true;
    shown.currentAnswerFlow = p.learnCleanRunFlow;
    shown.learnCleanRunFlow = p.learnCleanRunFlow;
    shown.learnCleanRunActive = true;
    shown.learnCleanRunReady = p.learnCleanRunReady;
    set(shown);
  } else if (p.isShowAnswer) {
    if (p.pendingReviewJump && p.pendingReviewJump->wrongGrantAnswerFlow) {
      shown.isShowAnswer = true;
      shown.currentAnswerFlow = optionalOf(p.pendingReviewJump->wrongGrantAnswerFlow);
      shown.reviewWrongGrantFlow = shown.currentAnswerFlow;
      set(shown);
    } else {
      // No granted flow is at hand, so showAnswer has to bring the answer. This method receives no
      // view context and passes an empty one.
      co_await showAnswer(ViewContext(), shown, false);
    }
  }
}

}  // namespace vorlen::learning
