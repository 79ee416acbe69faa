// Review mode: the server's due stack, one node grade per node, and what the answer asks: the next due
// node, the parent, a practice gate, a granted flow before moving on, or a walk through the derivation
// before grading again.
#include "frame/errors/app_error.h"
#include "learning/learning_failures.h"
#include "learning/learning_page_notifier.h"
#include "learning/review_walk_order.h"

namespace vorlen::learning {

namespace {

// Entering a due node: its first question, as a node the reader has learned before.
void enterReviewValues(LearningPageState& n, const ViewerLearningResponse& v) {
  n.currentNode = *v.currentNode;
  n.credits = v.credits;
  n.degradeLevel = v.degradeLevel;
  n.degradeMessage = v.degradeMessage;
  n.currentProblemIndex = 0;
  n.completedProblemTokens.clear();
  n.nodeEnterTime = Timestamp::now();
  n.isNodePreviouslyLearned = true;
  // Dropped so that the new node is not published with the old node's question. Callers set the
  // state and then await loadCurrentProblemContent to fill it.
  n.currentProblemContent.reset();
}

}  // namespace

QCoro::Task<void> LearningPageNotifier::startReview(ViewContext context) {
  // The notifier may be destroyed during a co_await. This local copy outlives it, so after each
  // wait alive is tested before a member is touched; the other coroutines here follow the same
  // rule.
  const Alive alive = alive_;
  const std::optional<LearningPageState> before = beginModeStartLoading();
  // No state means the start was not granted, and endModeStart is then not called either.
  if (!before) co_return;
  const LearningPageState s = *before;
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const ReviewStack stack = co_await learning.getReviewStack(s.learningSpectrumId);
    if (alive.expired()) co_return;
    if (stack.items.empty()) {
      if (isMounted(context))
        ui()->showToast(context, QStringLiteral("无待复习内容"), QStringLiteral("暂时没有需要复习的内容"));
      // An empty stack is no failure: the state from before goes back with the error text it
      // already had.
      settleModeStart(s, s.errorMessage);
    } else {
      const ReviewStackItem first = stack.items.front();
      const ViewerLearningResponse v = co_await learning.getNodeByToken(
          first.nodeToken, s.learningSpectrumId, TraversalMode::dfs, LearningMode::review);
      if (alive.expired()) co_return;
      // Starts from the initial state instead of the current one, so no stack, snapshot or pending
      // answer of the former mode is carried into the review.
      LearningPageState fresh = initialLearningPageState(s.learningSpectrumId);
      enterReviewValues(fresh, v);
      fresh.learningStack = {v.currentNode->nodeToken};
      // applyReviewAdvance reads the mode and traversal mode from the state for its later fetches,
      // so they have to be stored here.
      fresh.mode = LearningMode::review;
      fresh.traversalMode = TraversalMode::dfs;
      // When the first due item is a practice gate, handleReviewUnderstand refuses grades and the
      // reader answers through handlePracticeGateChoice.
      fresh.reviewPracticeGatePending = first.isPracticeGate;
      clearFlowViewportMemo();
      set(fresh);
      co_await loadCurrentProblemContent(fresh);
      if (alive.expired()) co_return;
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    const LearningFailure failure = logSilently(failed, QStringLiteral("ReviewModeMixin.startReview"));
    if (alive.expired()) co_return;
    settleModeStart(s, failure.readerText);
  }
  if (alive.expired()) co_return;
  // Reached after a start, an empty stack and a failure alike, as long as the notifier lives.
  endModeStart();
}

QCoro::Task<void> LearningPageNotifier::handleReviewUnderstand(ViewContext context, UnderstandType type) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  // A grade is refused without a node, on a section or directory, once a practice gate has been
  // answered and waits to be left, and while a gate is pending. The exception to the last is a
  // finished walk, whose repeated question is answered by a grade.
  if (!now || !now->currentNode || now->reviewPracticeGateAwaitLeave ||
      (now->reviewPracticeGatePending && !now->reviewWalkAwaitReask) ||
      now->currentNode->kind == ServerNodeKind::section ||
      now->currentNode->kind == ServerNodeKind::directory) {
    co_return;
  }
  // A copy, because now points into the state that the next set replaces. It also serves as the
  // page to go back to when the request fails.
  const LearningPageState d = *now;
  LearningPageState sending = d;
  sending.isLoading = true;
  set(sending);
  // handlePracticeGateChoice raises the same counter, so the latest answer of either kind counts.
  // If this one is 4 and another makes it 5, the reply to 4 no longer matches and does not move
  // the page.
  const int seq = ++reviewAnswerSeq_;
  const QString nodeToken = d.currentNode->nodeToken;
  // True when the reader drilled down from this very node outside a walk. With origin "A", grading
  // A sends true, grading B false, and grading A during a walk false.
  const bool selfExpanded = !d.reviewWalkActive && reviewDrillDownOriginToken_ == nodeToken;
  std::optional<LearningPageState> base;
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const CompleteReviewResponse r = co_await learning.completeReview(
        nodeToken, d.learningSpectrumId, type, d.currentProblemIndex, !d.hasNextProblem(), selfExpanded);
    if (alive.expired()) co_return;
    // Used up only once the server has taken the grade, so that a retry after a failure sends the
    // same flag.
    if (reviewDrillDownOriginToken_ == nodeToken) reviewDrillDownOriginToken_.reset();
    const LearningPageState* after = current();
    // Comes before the next test, which would drop the answer: a reader who has drilled into a
    // child meanwhile has another current node, yet the grade still belongs to the node below.
    if (seq == reviewAnswerSeq_ && keepReviewAnswerBelow(d, r)) co_return;
    if (seq != reviewAnswerSeq_ || !after || after->learningSpectrumId != d.learningSpectrumId ||
        !after->currentNode || after->currentNode->nodeToken != nodeToken) {
      clearLoading();
      co_return;
    }
    // From here the order of the branches sets the precedence: walk, practice gate, granted flow,
    // then the plain move. A reply with both stayForPracticeGate and a granted flow therefore
    // stays at the gate.
    if (r.pendingReviewWalk == true && r.reviewWalkAnswerFlow) {
      LearningPageState walk = d;
      walk.isShowAnswer = true;
      walk.isLoading = false;
      walk.currentAnswerFlow = *r.reviewWalkAnswerFlow;
      walk.reviewWalkAnswerFlow = *r.reviewWalkAnswerFlow;
      walk.reviewWalkActive = true;
      walk.reviewWalkAwaitReask = false;
      walk.errorMessage.reset();
      walk.reviewWrongGrantFlow.reset();
      walk.pendingReviewJump.reset();
      set(walk);
      // Stored before the dialog and the stamps, because stampReviewWalk returns to this page when
      // a stamp fails.
      beforeReviewWalk_ = d;
      if (isMounted(context)) {
        co_await ui()->showReviewWalkIntroDialog(context);
        if (alive.expired()) co_return;
        co_await stampReviewWalk(*r.reviewWalkAnswerFlow);
        if (alive.expired()) co_return;
      }
      co_return;
    }
    LearningPageState b = d;
    b.reviewWalkActive = false;
    b.reviewWalkAwaitReask = false;
    b.reviewWalkAnswerFlow.reset();
    // From here the grade has been handled and the walk is over. A later failure, such as one
    // while fetching the next node, goes back to this state instead of reopening the walk as d
    // might.
    base = b;
    if (r.stayForPracticeGate) {
      LearningPageState gate = b;
      gate.isShowAnswer = false;
      gate.isLoading = false;
      gate.hasPendingCurrentProblemDraft = false;
      gate.reviewPracticeGateAwaitLeave = false;
      // The reader stays on the node with the answer hidden, and the next step is
      // handlePracticeGateChoice.
      gate.reviewPracticeGatePending = true;
      gate.errorMessage.reset();
      gate.currentAnswerFlow.reset();
      gate.pendingDraftUnderstandType.reset();
      gate.reviewWrongGrantFlow.reset();
      gate.pendingReviewJump.reset();
      gate.reviewPracticeGatePassed.reset();
      set(gate);
      co_return;
    }
    if (r.wrongGrantAnswerFlow) {
      LearningPageState granted = b;
      granted.isShowAnswer = true;
      granted.isLoading = false;
      granted.currentAnswerFlow = *r.wrongGrantAnswerFlow;
      granted.reviewWrongGrantFlow = *r.wrongGrantAnswerFlow;
      granted.hasPendingCurrentProblemDraft = false;
      // The move is put off, not lost: the reader first sees the granted flow, and
      // continueAfterReviewWrongGrant then makes the move from this stored reply.
      granted.pendingReviewJump = r;
      granted.errorMessage.reset();
      granted.pendingDraftUnderstandType.reset();
      set(granted);
      co_return;
    }
    // With the page gone no move is made; the node stays current and just stops loading.
    if (!isMounted(context)) {
      LearningPageState stay = b;
      stay.isLoading = false;
      set(stay);
      co_return;
    }
    co_await applyReviewAdvance(context, b, r);
    if (alive.expired()) co_return;
    // The question, its index and the token come from d, since the current state may already be
    // that of the next node.
    if (type == UnderstandType::easy && isMounted(context)) {
      const std::optional<QString> delta = d.currentProblemContent
                                               ? std::optional<QString>(d.currentProblemContent->contentDelta)
                                               : std::nullopt;
      showMasteredNotice(context, delta, d.currentProblemIndex, false, nodeToken);
    }
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("ReviewModeMixin.handleReviewUnderstand"));
  if (alive.expired()) co_return;
  LearningPageState back = base.value_or(d);
  // A true result means the failure has been dealt with for a reader who is below this node;
  // setting back as well would pull them out of the child.
  if (settleFailureBelow(back, failure.readerText)) co_return;
  back.isLoading = false;
  back.errorMessage = failure.readerText;
  set(back);
}

// The state and the reply are taken by value: callers pass objects that live inside the current
// state, and the sets made here replace it during the waits. n is the page with everything about
// the answered question cleared, and the branches below add where to go.
QCoro::Task<void> LearningPageNotifier::applyReviewAdvance(ViewContext context, LearningPageState b,
                                                           CompleteReviewResponse r) {
  const Alive alive = alive_;
  const int seq = ++reviewAdvanceSeq_;
  LearningPageState n = b;
  n.isShowAnswer = false;
  n.isLoading = false;
  n.hasPendingCurrentProblemDraft = false;
  n.reviewWalkActive = false;
  n.reviewWalkAwaitReask = false;
  n.reviewPracticeGatePending = false;
  n.reviewPracticeGateAwaitLeave = false;
  n.pendingDirectoryGate.reset();
  n.errorMessage.reset();
  n.currentAnswerFlow.reset();
  n.pendingDraftUnderstandType.reset();
  n.reviewWrongGrantFlow.reset();
  n.pendingReviewJump.reset();
  n.reviewWalkAnswerFlow.reset();
  n.reviewPracticeGatePassed.reset();
  // An advance is outdated when a newer one has started, or when the state is gone or belongs to
  // another spectrum. It is asked after the fetch and before n is set.
  auto stale = [this, seq, &b] {
    const LearningPageState* now = current();
    return seq != reviewAdvanceSeq_ || !now || now->learningSpectrumId != b.learningSpectrumId;
  };
  if (r.jumpType == ReviewJumpType::nextInStack && r.nextReviewItem) {
    const ReviewStackItem item = *r.nextReviewItem;
    const LearningApi learning = api();
    // Fetched before anything is set, so a failure leaves the page as it was and the caller
    // reports it.
    const ViewerLearningResponse v =
        co_await learning.getNodeByToken(item.nodeToken, b.learningSpectrumId, b.traversalMode, b.mode);
    if (alive.expired()) co_return;
    if (stale()) {
      clearLoading();
      co_return;
    }
    // Called while the answered node is still the current one, that is before n is set.
    saveFlowViewportForProblem();
    enterReviewValues(n, v);
    // The next due node stands alone: a stack of one and no snapshots, so there is no level to
    // return to.
    n.learningStack = {v.currentNode->nodeToken};
    n.snapshotStack.clear();
    n.reviewPracticeGatePending = item.isPracticeGate;
    set(n);
    co_await loadCurrentProblemContent(n);
    co_return;
  }
  if (r.jumpType == ReviewJumpType::nextInStack) {
    // The last due node: the review is over.
    set(n);
    if (isMounted(context)) {
      co_await ui()->showLearningCompleteDialog(context, LearningMode::review);
      if (alive.expired()) co_return;
    }
    // Done after the dialog closes, so the finished node stays behind it until then.
    clearFlowViewportMemo();
    set(initialLearningPageState(b.learningSpectrumId));
    co_return;
  }
  // No node is named, but the reader had drilled down to this one: the way on is back to where
  // they came from.
  if (!r.nextNodeToken && !b.snapshotStack.isEmpty()) {
    co_await returnToNodeDrilledFrom(context, b, n, seq);
    co_return;
  }
  if (r.nextNodeToken) {
    const LearningApi learning = api();
    const ViewerLearningResponse v =
        co_await learning.getNodeByToken(*r.nextNodeToken, b.learningSpectrumId, b.traversalMode, b.mode);
    if (alive.expired()) co_return;
    if (stale()) {
      clearLoading();
      co_return;
    }
    // Leaves the current level and puts the fetched node in the place of the one above: [A, B, C]
    // with P becomes [A, P]. From [C] nothing remains after the removal, and the stack becomes
    // [P].
    QList<QString> stack = b.learningStack;
    if (!stack.isEmpty()) stack.removeLast();
    if (stack.isEmpty()) {
      stack << v.currentNode->nodeToken;
    } else {
      stack.last() = v.currentNode->nodeToken;
    }
    // One snapshot goes along with the level that was left.
    auto snapshots = b.snapshotStack;
    if (!snapshots.isEmpty()) snapshots.removeLast();
    saveFlowViewportForProblem();
    enterReviewValues(n, v);
    n.learningStack = stack;
    n.snapshotStack = snapshots;
    set(n);
    co_await loadCurrentProblemContent(n);
    co_return;
  }
  set(n);
}

// Applies the reply to the page as it was when the grade was sent and lets drilledBelow place it
// under the child now shown. True means the answer has been stored and the caller must stop; false
// changes nothing and leaves the reply to the caller.
bool LearningPageNotifier::keepReviewAnswerBelow(const LearningPageState& d,
                                                 const CompleteReviewResponse& r) {
  // A walk belongs to the page the reader is on when it starts; it is asked for again at the next grade.
  if (r.pendingReviewWalk == true && r.reviewWalkAnswerFlow) return false;
  LearningPageState answered = d;
  answered.isLoading = false;
  answered.reviewWalkActive = false;
  answered.reviewWalkAwaitReask = false;
  answered.reviewWalkAnswerFlow.reset();
  answered.errorMessage.reset();
  answered.pendingDraftUnderstandType.reset();
  answered.hasPendingCurrentProblemDraft = false;
  if (r.stayForPracticeGate) {
    answered.isShowAnswer = false;
    answered.reviewPracticeGatePending = true;
    answered.reviewPracticeGateAwaitLeave = false;
    answered.reviewPracticeGatePassed.reset();
    // The gate keeps the reader on the node, so no earlier move may be left waiting there.
    answered.pendingReviewJump.reset();
  } else {
    // Held as the node's pending move: the way back shows its granted flow or makes the move.
    answered.isShowAnswer = r.wrongGrantAnswerFlow.has_value();
    answered.pendingReviewJump = r;
  }
  std::optional<LearningPageState> below = drilledBelow(answered);
  if (!below) return false;
  set(std::move(*below));
  return true;
}

QCoro::Task<void> LearningPageNotifier::returnToNodeDrilledFrom(ViewContext context, LearningPageState b,
                                                                LearningPageState n, int seq) {
  const Alive alive = alive_;
  // The depth counts from 1 and the list from 0: in [A, B, C] a depth of 2 gives position 1, which
  // is B. A depth outside the stack leaves the reader on the current node with the cleaned page.
  const qint64 position = b.snapshotStack.last().sourceStackDepth - 1;
  if (position < 0 || position >= b.learningStack.size()) {
    set(n);
    co_return;
  }
  const LearningApi learning = api();
  const ViewerLearningResponse v = co_await learning.getNodeByToken(
      b.learningStack[position], b.learningSpectrumId, b.traversalMode, b.mode);
  if (alive.expired()) co_return;
  const LearningPageState* now = current();
  // seq is the caller's number, so an advance started during this fetch also makes the return
  // outdated.
  if (seq != reviewAdvanceSeq_ || !now || now->learningSpectrumId != b.learningSpectrumId) {
    clearLoading();
    co_return;
  }
  set(n);
  // Put together here from the fetched node, so that the return runs through applyNodeAdvance like
  // any other move back to the source. n is set first, because that call gets no state and works
  // from the current one.
  NodeAdvanceResponse back;
  back.jumpType = NodeAdvanceJumpType::backToSource;
  back.targetNode = v.currentNode;
  back.totalCredits = v.credits;
  back.degradeLevel = v.degradeLevel;
  back.degradeMessage = v.degradeMessage;
  co_await applyNodeAdvance(back);
  if (alive.expired()) co_return;
  // The node's own grade came while the reader was below it: its move is made now.
  const LearningPageState* restored = current();
  // A move with a granted flow waits for the reader, who goes on through
  // continueAfterReviewWrongGrant, and so does an answered gate. Any other waiting move is made at
  // once; applyReviewAdvance clears it from the page it sets, so it is not made twice.
  if (restored && restored->pendingReviewJump && !restored->pendingReviewJump->wrongGrantAnswerFlow &&
      !restored->reviewPracticeGateAwaitLeave) {
    co_await applyReviewAdvance(context, *restored, *restored->pendingReviewJump);
  }
}

QCoro::Task<void> LearningPageNotifier::continueAfterReviewWrongGrant(ViewContext context) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !now->pendingReviewJump) co_return;
  const LearningPageState s = *now;
  std::exception_ptr failed;
  try {
    co_await applyReviewAdvance(context, s, *s.pendingReviewJump);
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("ReviewModeMixin.continueAfterReviewWrongGrant"));
  if (alive.expired()) co_return;
  // Read again instead of using s, because the advance may already have set a new page before it
  // failed.
  const LearningPageState* after = current();
  LearningPageState back = after ? *after : s;
  back.isLoading = false;
  back.errorMessage = failure.readerText;
  // After an answered gate handleReviewUnderstand refuses grades, so the waiting move is the way
  // on and is kept for another try. Without a gate it is dropped, and the reader can grade the
  // node again.
  if (!back.reviewPracticeGateAwaitLeave) {
    back.reviewWrongGrantFlow.reset();
    back.pendingReviewJump.reset();
    back.reviewPracticeGatePassed.reset();
  }
  set(back);
}

QCoro::Task<void> LearningPageNotifier::handlePracticeGateChoice(bool passed) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !now->currentNode || !now->reviewPracticeGatePending) co_return;
  const LearningPageState p = *now;
  LearningPageState sending = p;
  sending.isLoading = true;
  set(sending);
  // Shared with handleReviewUnderstand: a grade sent later makes this choice's reply outdated, and
  // the reverse.
  const int seq = ++reviewAnswerSeq_;
  const QString nodeToken = p.currentNode->nodeToken;
  std::optional<QString> failedText;
  try {
    const LearningApi learning = api();
    const CompleteReviewResponse r =
        co_await learning.completePracticeGate(nodeToken, p.learningSpectrumId, passed);
    if (alive.expired()) co_return;
    const LearningPageState* after = current();
    if (seq != reviewAnswerSeq_ || !after || after->learningSpectrumId != p.learningSpectrumId ||
        !after->currentNode || after->currentNode->nodeToken != nodeToken) {
      clearLoading();
      co_return;
    }
    // A granted flow is needed whether the reader passed or not. Without one the page goes back
    // with an error and the gate still pending, so the choice can be made again.
    if (!r.wrongGrantAnswerFlow) {
      LearningPageState stay = p;
      stay.isLoading = false;
      stay.errorMessage = QStringLiteral("练习门禁响应缺少Vorlen，请稍后重试");
      set(stay);
      co_return;
    }
    LearningPageState answered = p;
    answered.isShowAnswer = true;
    answered.isLoading = false;
    answered.currentAnswerFlow = *r.wrongGrantAnswerFlow;
    answered.reviewWrongGrantFlow = *r.wrongGrantAnswerFlow;
    answered.hasPendingCurrentProblemDraft = false;
    answered.pendingReviewJump = r;
    // The gate goes from pending to waiting to be left. Both flags keep grades out, and the stored
    // reply is carried out by continueAfterReviewWrongGrant.
    answered.reviewPracticeGatePending = false;
    answered.reviewPracticeGateAwaitLeave = true;
    answered.reviewPracticeGatePassed = passed;
    answered.errorMessage.reset();
    answered.pendingDraftUnderstandType.reset();
    set(answered);
    co_return;
  } catch (...) {
    failedText =
        logSilently(std::current_exception(), QStringLiteral("ReviewModeMixin.handlePracticeGateChoice"))
            .readerText;
  }
  // alive is tested first, since settleFailureBelow is a member and must not run once the notifier
  // is gone.
  if (alive.expired() || settleFailureBelow(p, failedText)) co_return;
  LearningPageState back = p;
  back.isLoading = false;
  back.errorMessage = failedText;
  set(back);
}

QCoro::Task<void> LearningPageNotifier::stampReviewWalk(SolutionFlow flow) {
  const Alive alive = alive_;
  // Copied before the first wait, as the member may be overwritten by a later walk.
  const std::optional<LearningPageState> before = beforeReviewWalk_;
  std::exception_ptr failed;
  try {
    // Stamps go out one at a time in walk order, and the first failure ends the loop. If the
    // second of three fails, the third is not sent and the page from before the walk comes back
    // with the error.
    for (const QString& id : solutionFlowWalkOrder(flow)) {
      const LearningApi learning = api();
      co_await learning.stampReviewWalkSegment(id);
      if (alive.expired()) co_return;
    }
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("ReviewModeMixin.handleReviewUnderstand"));
  if (alive.expired() || !before || settleFailureBelow(*before, failure.readerText)) co_return;
  LearningPageState back = *before;
  back.isLoading = false;
  back.errorMessage = failure.readerText;
  set(back);
}

QCoro::Task<void> LearningPageNotifier::submitReviewWalk(ViewContext context) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !now->reviewWalkAnswerFlow || !now->reviewWalkActive) co_return;
  const LearningPageState w = *now;
  LearningPageState sending = w;
  sending.isLoading = true;
  set(sending);
  const std::optional<QString> delta =
      w.currentProblemContent ? std::optional<QString>(w.currentProblemContent->contentDelta) : std::nullopt;
  std::optional<QString> failedText;
  try {
    const LearningApi learning = api();
    const bool accepted = co_await learning.submitReviewWalkDone(*w.reviewWalkAnswerFlow, delta);
    if (alive.expired()) co_return;
    LearningPageState next = w;
    next.isLoading = false;
    // Refused: the walk stays open with its flow shown, and only the loading ends.
    if (!accepted) {
      if (isMounted(context)) ui()->showToast(context, QStringLiteral("先把主干环节都点开看一遍"), QString());
    } else {
      next.isShowAnswer = false;
      next.currentAnswerFlow.reset();
      // reviewWalkActive stays true beside this flag. Together they let handleReviewUnderstand
      // take the next grade even at a pending gate, keep that grade from counting as
      // self-expanded, and let confirmLeaveReviewWalk pass without asking.
      next.reviewWalkAwaitReask = true;
    }
    // Taken while the reader looked into a child: the walk's answer lands on the page it belongs to.
    const std::optional<LearningPageState> below = drilledBelow(next);
    set(below ? *below : next);
    co_return;
  } catch (...) {
    failedText = errors::AppError::from(std::current_exception())->userMessage();
  }
  if (alive.expired() || settleFailureBelow(w, failedText)) co_return;
  LearningPageState back = w;
  back.isLoading = false;
  back.errorMessage = failedText;
  set(back);
}

// True means the page may be left. The reader is asked only while the walk is still being read;
// without a mounted page to ask on, the answer is no.
QCoro::Task<bool> LearningPageNotifier::confirmLeaveReviewWalk(ViewContext context) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now || !(now->reviewWalkActive && !now->reviewWalkAwaitReask)) co_return true;
  const LearningPageState l = *now;
  if (!isMounted(context)) co_return false;
  const std::optional<bool> choice = co_await ui()->showLeaveReviewWalkDialog(context);
  // Closing the dialog without a choice counts as staying.
  if (alive.expired() || choice != true) co_return false;
  // Awaited before the answer is given, so the caller leaves with the walk already cleared.
  co_await abandonReviewWalk(l);
  co_return true;
}

QCoro::Task<void> LearningPageNotifier::abandonReviewWalk(LearningPageState l) {
  const Alive alive = alive_;
  try {
    const LearningApi learning = api();
    co_await learning.abandonReviewWalk();
  } catch (...) {
    // Leaving is the reader's choice: a server that cannot hear it does not keep them here.
  }
  if (alive.expired()) co_return;
  // Runs whether or not the server call succeeded. l is the page from before the dialog, given
  // back with the walk and its flow taken out.
  l.isShowAnswer = false;
  l.reviewWalkActive = false;
  l.reviewWalkAwaitReask = false;
  l.currentAnswerFlow.reset();
  l.reviewWalkAnswerFlow.reset();
  set(l);
}

}  // namespace vorlen::learning
