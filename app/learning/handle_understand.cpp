// The grade buttons' entry: what the dispatch chose, carried out.
#include "learning/learning_page_notifier.h"
#include "learning/understand_dispatch.h"

namespace vorlen::learning {

using Kind = UnderstandDispatch::Kind;

QCoro::Task<void> LearningPageNotifier::handleUnderstand(ViewContext context, UnderstandType type) {
  // Taken before the first suspension, so that after a co_await the code can tell whether the
  // notifier still exists without touching a member.
  const Alive alive = alive_;
  const LearningPageState* now = current();
  if (!now) co_return;
  // A copy, because the state behind the pointer can be replaced while a co_await is pending.
  const LearningPageState s = *now;
  const UnderstandDispatch d = dispatchUnderstand(s, type, cleanRunPassInFlight_);
  switch (d.kind) {
    case Kind::none:
      co_return;
    case Kind::nextProblem:
      co_await nextProblemInNode();
      co_return;
    case Kind::nextProblemMastered: {
      // The notice is about the question just left, so its text, index and token come from the
      // copy, not from the state after the move.
      const std::optional<QString> delta = s.currentProblemContent
                                               ? std::optional<QString>(s.currentProblemContent->contentDelta)
                                               : std::nullopt;
      co_await nextProblemInNode();
      if (alive.expired() || !isMounted(context)) co_return;
      const bool learnForm = s.mode == LearningMode::learn;
      // Learn mode names the question; the other modes name the node, or nothing when there is
      // none.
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
  // Raised before the first co_await, so a grade pressed during the pass is dispatched with the
  // flag set.
  cleanRunPassInFlight_ = true;
  LearningPageState passed = s;
  passed.problemCleanRunPassed[s.currentProblemIndex] = true;
  passed.isLoading = true;
  passed.learnCleanRunActive = false;
  passed.learnCleanRunReady = false;
  set(passed);
  std::exception_ptr failed;
  try {
    // With questions left the node just moves on. On the last one an easy grade is recorded with
    // afterCleanRun true, which also keeps the mastered notice from showing.
    if (s.hasNextProblem()) {
      co_await nextProblemInNode();
    } else {
      co_await handleLearningUnderstand(context, UnderstandType::easy, true);
    }
  } catch (...) {
    // Held until the flag and the loading mark are cleared, then rethrown; otherwise a failed
    // advance would leave both set.
    failed = std::current_exception();
  }
  if (alive.expired()) co_return;
  cleanRunPassInFlight_ = false;
  clearLoading();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace vorlen::learning
