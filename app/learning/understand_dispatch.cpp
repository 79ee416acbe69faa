#include "learning/understand_dispatch.h"

#include "learning/learning_page_notifier.h"

namespace vorlen::learning {

namespace {

using Kind = UnderstandDispatch::Kind;

UnderstandDispatch reviewDispatch(const LearningPageState& s, UnderstandType type) {
  if (s.hasPendingCurrentProblemDraft && s.isShowAnswer) {
    if (s.hasNextProblem()) return {Kind::nextProblem, type};
    return {Kind::reviewUnderstand, s.pendingDraftUnderstandType.value_or(type)};
  }
  if (s.hasNextProblem()) {
    if (type == UnderstandType::easy) return {Kind::nextProblemMastered, type};
    return {Kind::saveDraftAndShowAnswer, type};
  }
  return {Kind::reviewUnderstand, type};
}

UnderstandDispatch learnDispatch(const LearningPageState& s, UnderstandType type, bool passInFlight) {
  if (s.isLoading || s.isLearnCleanRunActive()) return {};
  if (!s.learnCleanRunReady) {
    if (type != UnderstandType::easy) return {Kind::cleanRunStudy, type};
    if (s.hasNextProblem()) return {Kind::nextProblemMastered, type};
    return {Kind::learnUnderstand, type, s.isAfterCleanRun()};
  }
  switch (type) {
    case UnderstandType::wrong:
      return {Kind::cleanRunStudy, type};
    case UnderstandType::easy:
      return passInFlight ? UnderstandDispatch{} : UnderstandDispatch{Kind::passCleanRun, type, true};
    default:
      return {};
  }
}

}  // namespace

UnderstandDispatch dispatchUnderstand(const LearningPageState& s, UnderstandType type,
                                      bool cleanRunPassInFlight) {
  if (!s.currentNode || s.pendingDirectoryGate || s.currentNode->kind == ServerNodeKind::directory ||
      s.currentNode->kind == ServerNodeKind::section || s.reviewPracticeGateAwaitLeave ||
      (s.reviewPracticeGatePending && !s.reviewWalkAwaitReask)) {
    return {};
  }
  if (s.mode == LearningMode::review) return reviewDispatch(s, type);
  // The challenge has buttons of its own.
  if (s.traversalMode == TraversalMode::bfs) return {};
  return learnDispatch(s, type, cleanRunPassInFlight);
}

QCoro::Task<void> LearningPageNotifier::handleUnderstand(ViewContext context, UnderstandType type) {
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now) co_return;
  const LearningPageState s = *now;
  const UnderstandDispatch d = dispatchUnderstand(s, type, cleanRunPassInFlight_);
  switch (d.kind) {
    case Kind::none:
      co_return;
    case Kind::nextProblem:
      co_await nextProblemInNode();
      co_return;
    case Kind::nextProblemMastered: {
      const std::optional<QString> delta = s.currentProblemContent
                                               ? std::optional<QString>(s.currentProblemContent->contentDelta)
                                               : std::nullopt;
      co_await nextProblemInNode();
      if (alive.expired() || !isMounted(context)) co_return;
      const bool learnForm = s.mode == LearningMode::learn;
      const std::optional<QString> token =
          learnForm ? s.currentProblemToken()
                    : (s.currentNode ? std::optional<QString>(s.currentNode->nodeToken) : std::nullopt);
      showMasteredNotice(context, delta, s.currentProblemIndex, learnForm, token);
      co_return;
    }
    case Kind::saveDraftAndShowAnswer:
      co_await saveDraftAndShowAnswer(context, d.type);
      co_return;
    case Kind::reviewUnderstand:
      co_await handleReviewUnderstand(context, d.type);
      co_return;
    case Kind::cleanRunStudy:
      co_await enterLearnCleanRunStudy(d.type);
      co_return;
    case Kind::learnUnderstand:
      co_await handleLearningUnderstand(context, d.type, d.afterCleanRun);
      co_return;
    case Kind::passCleanRun:
      co_await passCleanRun(context, s);
      co_return;
  }
}

QCoro::Task<void> LearningPageNotifier::passCleanRun(ViewContext context, LearningPageState s) {
  const Alive alive = alive_;
  cleanRunPassInFlight_ = true;
  LearningPageState passed = s;
  passed.problemCleanRunPassed[s.currentProblemIndex] = true;
  passed.isLoading = true;
  passed.learnCleanRunActive = false;
  passed.learnCleanRunReady = false;
  set(passed);
  std::exception_ptr failed;
  try {
    if (s.hasNextProblem()) {
      co_await nextProblemInNode();
    } else {
      co_await handleLearningUnderstand(context, UnderstandType::easy, true);
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (alive.expired()) co_return;
  cleanRunPassInFlight_ = false;
  clearLoading();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace vorlen::learning
