// The clean-run study of learn mode: a weak grade saves a draft and grants the question's flow, the reader
// studies it, says so, then re-does the question without help.
#include "learning/learning_failures.h"
#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

namespace {

// An empty optional is equal to neither value, so a missing grade is not weak, and callers may
// dereference the grade once this returns true.
bool isWeak(std::optional<UnderstandType> type) {
  return type == UnderstandType::good || type == UnderstandType::wrong;
}

// Studying: the granted flow shown, grades ignored until the ready action.
LearningPageState studying(LearningPageState s, UnderstandType type) {
  // Leaves both flow fields alone: hydrateLearnCleanRunFromPending fills them afterwards, and
  // enterLearnCleanRunLocally keeps what the state already holds.
  s.isShowAnswer = true;
  s.isLoading = false;
  s.hasPendingCurrentProblemDraft = true;
  s.pendingDraftUnderstandType = type;
  s.learnCleanRunActive = true;
  s.learnCleanRunReady = false;
  return s;
}

}  // namespace

QCoro::Task<void> LearningPageNotifier::enterLearnCleanRunStudy(UnderstandType type) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  // The isLoading test together with the mark set below, before the first co_await, keeps a second
  // tap from saving the same draft twice.
  if (!now || !now->currentNode || now->isLoading || !now->isLearnDfs()) co_return;
  const LearningPageState s = *now;
  const QString nodeToken = s.currentNode->nodeToken;
  LearningPageState saving = s;
  saving.isLoading = true;
  saving.errorMessage.reset();
  set(saving);
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    // The last argument is true when the node has no further question after this one.
    const SaveNodeEvaluationDraftResponse d = co_await learning.saveNodeEvaluationDraft(
        nodeToken, s.learningSpectrumId, type, s.currentProblemIndex, !s.hasNextProblem());
    if (alive.expired()) co_return;
    // The reader moved on meanwhile (a drill-down): the answer belongs to a question no longer shown.
    const LearningPageState* after = current();
    if (!after || !after->isAtProblem(nodeToken, s.currentProblemIndex)) {
      // Only the loading mark goes; putting s back would pull the reader from the new question to
      // the old one.
      clearLoading();
      co_return;
    }
    // When the response grants no flow, the one from an earlier round is kept, so a second weak
    // grade on a question can still show it. It is stored twice below: currentAnswerFlow is what
    // is shown, learnCleanRunFlow what a later round falls back on.
    const std::optional<SolutionFlow> flow =
        d.wrongGrantAnswerFlow ? optionalOf(d.wrongGrantAnswerFlow) : s.learnCleanRunFlow;
    LearningPageState next = s;
    next.isShowAnswer = true;
    next.isLoading = false;
    next.errorMessage.reset();
    next.currentAnswerFlow = flow;
    next.learnCleanRunFlow = flow;
    // The study opens even if the draft was not accepted; then the pending mark is false and
    // pendingDraftUnderstandType keeps its earlier value.
    next.hasPendingCurrentProblemDraft = d.accepted;
    if (d.accepted) next.pendingDraftUnderstandType = type;
    next.learnCleanRunActive = true;
    next.learnCleanRunReady = false;
    set(next);
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  const LearningFailure failure =
      logSilently(failed, QStringLiteral("SharedLearningMethods.enterLearnCleanRunStudy"));
  if (alive.expired()) co_return;
  if (const LearningPageState* after = current();
      !after || !after->isAtProblem(nodeToken, s.currentProblemIndex)) {
    clearLoading();
    co_return;
  }
  // Back to the state before the save, with the grade not recorded and the reader's text for the
  // failure set, so the reader can grade again.
  LearningPageState back = s;
  back.isLoading = false;
  back.errorMessage = failure.readerText;
  set(back);
}

// Reopens a study from a stored grade. The flow comes only with the answer to a draft save, so the
// same grade is saved again for the same question to obtain it.
QCoro::Task<void> LearningPageNotifier::hydrateLearnCleanRunFromPending(LearningPageState pending) {
  const Alive alive = alive_;
  if (!pending.isPendingDraftGraded() || !pending.currentNode) co_return;
  const UnderstandType type = *pending.pendingDraftUnderstandType;
  const QString nodeToken = pending.currentNode->nodeToken;
  const qint64 index = pending.currentProblemIndex;
  // Skipped when the caller has already set the loading mark, as ensureLearnCleanRunHydrated does,
  // or when the page shows another question.
  if (const LearningPageState* now = current();
      now && now->isAtProblem(nodeToken, index) && !now->isLoading) {
    LearningPageState loadingState = *now;
    loadingState.isLoading = true;
    set(loadingState);
  }
  std::exception_ptr failed;
  try {
    const LearningApi learning = api();
    const SaveNodeEvaluationDraftResponse d = co_await learning.saveNodeEvaluationDraft(
        nodeToken, pending.learningSpectrumId, type, index, !pending.hasNextProblem());
    if (alive.expired()) co_return;
    const LearningPageState* now = current();
    if (!now || !now->isAtProblem(nodeToken, index)) co_return;
    // Built on the state as it is now and not on pending, so changes made during the request are
    // kept.
    LearningPageState next = studying(*now, type);
    next.currentAnswerFlow = optionalOf(d.wrongGrantAnswerFlow);
    next.learnCleanRunFlow = next.currentAnswerFlow;
    set(next);
    co_return;
  } catch (...) {
    failed = std::current_exception();
  }
  // The failure's reader text is dropped here, as the study opens regardless.
  logSilently(failed, QStringLiteral("SharedLearningMethods.hydrateLearnCleanRunFromPending"));
  if (alive.expired()) co_return;
  // The study still opens, without a flow.
  enterLearnCleanRunLocally(pending, type, nodeToken, index);
}

QCoro::Task<void> LearningPageNotifier::ensureLearnCleanRunHydrated() {
  const LearningPageState* now = current();
  if (!now || !now->isPendingDraftGraded()) co_return;
  LearningPageState pending = *now;
  if (!pending.isLoading) {
    pending.isLoading = true;
    set(pending);
  }
  co_await hydrateLearnCleanRunFromPending(pending);
}

void LearningPageNotifier::enterLearnCleanRunLocally(const LearningPageState& base,
                                                     std::optional<UnderstandType> type,
                                                     std::optional<QString> nodeToken,
                                                     std::optional<qint64> problemIndex) {
  // The live state is what gets changed; base mainly tells which question was meant. If base is at
  // index 2 and the page has moved on to index 3, the isAtProblem test below fails and nothing
  // changes.
  const LearningPageState c = current() ? *current() : base;
  if (!c.isLearnDfs()) return;
  // An explicit grade wins over the one in the state. An easy or missing grade ends the call,
  // since only weak grades lead to a study.
  const std::optional<UnderstandType> t = type ? type : c.pendingDraftUnderstandType;
  if (!isWeak(t)) return;
  const QString token = nodeToken ? *nodeToken : (base.currentNode ? base.currentNode->nodeToken : QString());
  const qint64 index = problemIndex ? *problemIndex : base.currentProblemIndex;
  if (!c.isAtProblem(token, index)) return;
  set(studying(c, *t));
}

// Finds the missing grade first, then tries the study with a flow, and last without one. Each
// stage reads the current state again, because the one before may have replaced it.
QCoro::Task<void> LearningPageNotifier::recoverLearnCleanRunStudy(LearningPageState refused) {
  const Alive alive = alive_;
  if (!refused.isLearnDfs()) co_return;
  std::optional<UnderstandType> type = refused.pendingDraftUnderstandType;
  // The request is spared when the refused state already carries a weak grade.
  if (!isWeak(type) && refused.currentNode) {
    // The draft's grade lives on the server.
    std::exception_ptr failed;
    try {
      const LearningApi learning = api();
      const ViewerLearningResponse v =
          co_await learning.getNodeByToken(refused.currentNode->nodeToken, refused.learningSpectrumId,
                                           TraversalMode::dfs, LearningMode::learn);
      if (alive.expired()) co_return;
      type = v.pendingDraftUnderstandType;
      LearningPageState next = current() ? *current() : refused;
      next.isLoading = false;
      // The mark and the grade are set from the same value, so no draft is marked pending without
      // a grade.
      next.hasPendingCurrentProblemDraft = type.has_value();
      next.pendingDraftUnderstandType = type;
      set(next);
    } catch (...) {
      failed = std::current_exception();
    }
    if (failed) logSilently(failed, QStringLiteral("SharedLearningMethods.recoverLearnCleanRunStudy"));
    if (alive.expired()) co_return;
  }
  const LearningPageState pending = current() ? *current() : refused;
  // Returns at once if there is still no graded draft, for instance after the request above
  // failed.
  co_await hydrateLearnCleanRunFromPending(pending);
  if (alive.expired()) co_return;
  const LearningPageState* now = current();
  // Reached without an active study when hydration stopped early. An empty type falls back to the
  // grade in the state, and without a weak one nothing opens.
  if (now && now->isLearnDfs() && !now->isLearnCleanRunActive()) enterLearnCleanRunLocally(*now, type);
}

void LearningPageNotifier::confirmLearnCleanRunReady() {
  const LearningPageState* now = current();
  if (!now || !now->isLearnCleanRunActive()) return;
  // The flow and the draft grade stay untouched, so learnCleanRunFlow is still there if the
  // question is graded weak again and the server grants no new flow.
  LearningPageState next = *now;
  next.learnCleanRunActive = false;
  next.learnCleanRunReady = true;
  set(next);
}

}  // namespace vorlen::learning
