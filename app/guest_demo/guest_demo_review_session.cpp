/*
 * Moves a review walk through the problem tree by replacing or editing one progress record.
 * Grading and continue calls check the state first, then go to the next root, go to the next drill
 * child or open the sub-problems. A finished drill returns to its parent, where a choice leads to
 * the shown path, and continueAfterPath goes on to another question or the next root. Grades and
 * choices that do not fit the current state leave it as it is.
 */
#include "guest_demo/guest_demo_review_session.h"

#include "guest_demo/guest_demo_walk_order.h"

namespace vorlen {

namespace {

// Current the first of subs, drill parent, the rest pending.
void enterDrill(GuestDemoReviewProgress& p, const std::vector<QString>& subs, const QString& parent) {
  p.currentNodeId = subs.front();
  p.drillParentId = parent;
  p.pendingChildren.assign(subs.begin() + 1, subs.end());
  p.gate = GuestDemoReviewGate::none;
}

}  // namespace

// Only the track survives; a transition that must keep the done ids copies them itself.
GuestDemoReviewProgress GuestDemoReviewSession::fresh() const {
  GuestDemoReviewProgress p;
  p.track = progress.track;
  return p;
}

GuestDemoReviewSession GuestDemoReviewSession::start(GuestDemoPublicSnapshot snapshot,
                                                     GuestDemoReviewTrack track) {
  GuestDemoReviewSession s;
  s.snapshot = std::move(snapshot);
  s.progress.track = track;
  const auto root = pickGuestDemoReviewRoot(s.snapshot);
  if (!root) {
    // finished() replaces the whole record, so the track set above has to be written again.
    s.progress = GuestDemoReviewProgress::finished();
    s.progress.track = track;
    return s;
  }
  const auto subs = guestDemoSubProblemIds(s.snapshot, *root);
  if (track == GuestDemoReviewTrack::strict && !subs.empty()) {
    enterDrill(s.progress, subs, *root);
  } else {
    s.progress.currentNodeId = *root;
  }
  return s;
}

std::optional<GuestDemoReviewSession> GuestDemoReviewSession::restore(
    GuestDemoPublicSnapshot snapshot, const std::optional<GuestDemoReviewProgress>& stored) {
  if (!stored) return std::nullopt;
  if (!stored->complete && !guestDemoTreeHasNode(snapshot, stored->currentNodeId)) return std::nullopt;
  return GuestDemoReviewSession{std::move(snapshot), *stored};
}

bool GuestDemoReviewSession::isAwaitingChoice() const {
  return !progress.complete && progress.gate == GuestDemoReviewGate::awaitChoice;
}
bool GuestDemoReviewSession::isShowingPath() const {
  return !progress.complete && progress.gate == GuestDemoReviewGate::shownPath;
}
bool GuestDemoReviewSession::isDrillChild() const {
  return !progress.complete && progress.gate == GuestDemoReviewGate::none &&
         progress.drillParentId.has_value();
}
bool GuestDemoReviewSession::isRobustRoot() const {
  return !progress.complete && progress.gate == GuestDemoReviewGate::none && !progress.drillParentId &&
         progress.track == GuestDemoReviewTrack::robust;
}
bool GuestDemoReviewSession::hasNoSubProblems() const {
  return guestDemoSubProblemIds(snapshot, progress.currentNodeId).empty();
}

void GuestDemoReviewSession::advanceToNextRoot() {
  GuestDemoReviewProgress p = fresh();
  p.doneIds = progress.doneIds;
  p.doneIds.insert(progress.currentNodeId);
  const auto root = pickGuestDemoReviewRoot(snapshot, p.doneIds);
  if (!root) {
    p.currentNodeId = progress.currentNodeId;
    p.complete = true;
  } else if (const auto subs = guestDemoSubProblemIds(snapshot, *root);
             p.track == GuestDemoReviewTrack::strict && !subs.empty()) {
    enterDrill(p, subs, *root);
  } else {
    p.currentNodeId = *root;
  }
  progress = std::move(p);
}

// Pending b, c after a gives current b and pending c, with the same parent. Once nothing is
// pending, the parent becomes current behind the awaitChoice gate; it is not marked done yet, and
// the drill link is gone.
void GuestDemoReviewSession::advanceWithinDrill() {
  GuestDemoReviewProgress p = fresh();
  p.doneIds = progress.doneIds;
  p.doneIds.insert(progress.currentNodeId);
  if (!progress.pendingChildren.empty()) {
    p.currentNodeId = progress.pendingChildren.front();
    p.pendingChildren.assign(progress.pendingChildren.begin() + 1, progress.pendingChildren.end());
    p.drillParentId = progress.drillParentId;
  } else {
    p.currentNodeId = progress.drillParentId.value_or(progress.currentNodeId);
    p.gate = GuestDemoReviewGate::awaitChoice;
  }
  progress = std::move(p);
}

// The current node is not added to the done ids, because the drill will come back to it. A node
// without sub-problems stays current and shows its flow instead.
void GuestDemoReviewSession::openSubProblems() {
  GuestDemoReviewProgress p = fresh();
  p.doneIds = progress.doneIds;
  const auto subs = guestDemoSubProblemIds(snapshot, progress.currentNodeId);
  if (!subs.empty()) {
    enterDrill(p, subs, progress.currentNodeId);
  } else {
    p.currentNodeId = progress.currentNodeId;
    p.showFlow = true;
  }
  progress = std::move(p);
}

void GuestDemoReviewSession::gradeMastered() {
  if (progress.complete) return;
  // Once the flow of a failed node is shown, the walk moves on through continueAfterFlow, and a
  // late mastered grade is ignored.
  if (progress.showFlow && !isShowingPath()) return;
  if (isRobustRoot()) {
    advanceToNextRoot();
  } else if (isDrillChild()) {
    advanceWithinDrill();
  } else if (progress.gate == GuestDemoReviewGate::none) {
    // What reaches this branch is a root on the strict track outside a drill, as start leaves it
    // when it has no sub-problems.
    advanceToNextRoot();
  }
}

void GuestDemoReviewSession::gradeNotMastered() {
  if (progress.complete) return;
  if (isRobustRoot()) {
    openSubProblems();
  } else if (isDrillChild()) {
    progress.showFlow = true;
  } else if (progress.gate == GuestDemoReviewGate::none && hasNoSubProblems()) {
    openSubProblems();
  }
}

// showFlow is also set while the path is shown, but both branches need the gate to be none, so
// that state is left to continueAfterPath.
void GuestDemoReviewSession::continueAfterFlow() {
  if (progress.complete || !progress.showFlow) return;
  if (isDrillChild()) {
    advanceWithinDrill();
  } else if (hasNoSubProblems() && progress.gate == GuestDemoReviewGate::none) {
    advanceToNextRoot();
  }
}

void GuestDemoReviewSession::choosePassed() {
  if (!isAwaitingChoice()) return;
  progress.gate = GuestDemoReviewGate::shownPath;
  progress.gatePassed = true;
  progress.showFlow = true;
}

void GuestDemoReviewSession::chooseMorePractice() {
  if (!isAwaitingChoice()) return;
  progress.gate = GuestDemoReviewGate::shownPath;
  progress.gatePassed = false;
  progress.showFlow = true;
}

bool GuestDemoReviewSession::continueAfterPath(int& questionIndex) {
  // gatePassed is optional, so an unanswered gate fails this test just like a false one. With
  // index 0 and another question available, the index becomes 1, the gate waits for a choice again
  // and the node stays current.
  if (progress.gatePassed == true &&
      hasMoreGuestDemoQuestions(snapshot, progress.currentNodeId, questionIndex)) {
    ++questionIndex;
    if (isShowingPath()) {
      progress.gate = GuestDemoReviewGate::awaitChoice;
      progress.gatePassed.reset();
      progress.showFlow = false;
    }
    return true;
  }
  if (isShowingPath()) advanceToNextRoot();
  return false;
}

}  // namespace vorlen
