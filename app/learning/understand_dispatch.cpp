/*
 * Maps a pressed grade and the page state to one action value, without side effects. The public
 * function first filters out states in which grading is blocked, then hands over to the review or
 * the learn rules. A default-constructed result means the press does nothing.
 */
#include "learning/understand_dispatch.h"

namespace vorlen::learning {

namespace {

using Kind = UnderstandDispatch::Kind;

UnderstandDispatch reviewDispatch(const LearningPageState& s, UnderstandType type) {
  if (s.hasPendingCurrentProblemDraft && s.isShowAnswer) {
    if (s.hasNextProblem()) return {Kind::nextProblem, type};
    // The grade kept with the draft wins over the button: a draft graded wrong stays wrong even if
    // easy is pressed now.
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
  // Until the clean run is ready, any grade but easy leads to the study. Afterwards only wrong and
  // easy have an effect.
  if (!s.learnCleanRunReady) {
    if (type != UnderstandType::easy) return {Kind::cleanRunStudy, type};
    if (s.hasNextProblem()) return {Kind::nextProblemMastered, type};
    return {Kind::learnUnderstand, type, s.isAfterCleanRun()};
  }
  switch (type) {
    case UnderstandType::wrong:
      return {Kind::cleanRunStudy, type};
    case UnderstandType::easy:
      // A pass already under way swallows further presses, so it is not dispatched twice.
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

}  // namespace vorlen::learning
