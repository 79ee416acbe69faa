/*
 * Moves the learn walk on by changing progress in place. A problem goes from check through rate to
 * study and self-test, and can be mastered from rate or self-test. Mastering adds it to the done
 * set and asks the walk order for the next problem, while a pending directory intro blocks these
 * steps until it is acknowledged.
 */
#include "guest_demo/guest_demo_learn_session.h"

#include "guest_demo/guest_demo_walk_order.h"

namespace vorlen {

GuestDemoLearnProgress GuestDemoLearnSession::nodeProgress(const QString& node, GuestDemoIdSet done,
                                                           GuestDemoIdSet presented) const {
  GuestDemoLearnProgress p;
  p.currentNodeId = node;
  p.phase = GuestDemoLearnPhase::check;
  // Looked up before presented is moved into the progress below.
  p.pendingDirectoryId = pendingGuestDemoDirectory(snapshot, node, presented);
  p.doneIds = std::move(done);
  p.presentedDirectoryIds = std::move(presented);
  return p;
}

GuestDemoLearnSession GuestDemoLearnSession::start(GuestDemoPublicSnapshot snapshot,
                                                   GuestDemoIdSet presented) {
  GuestDemoLearnSession session;
  session.snapshot = std::move(snapshot);
  const auto first = nextGuestDemoLearnNode(session.snapshot, {});
  session.progress =
      first ? session.nodeProgress(*first, {}, std::move(presented)) : GuestDemoLearnProgress::finished();
  return session;
}

void GuestDemoLearnSession::revealAnswer() {
  if (canStep() && progress.phase == GuestDemoLearnPhase::check) progress.phase = GuestDemoLearnPhase::rate;
}

void GuestDemoLearnSession::beginStudy() {
  // Self-test is accepted too, so a learner can go back to study as often as needed before
  // mastering.
  if (canStep() &&
      (progress.phase == GuestDemoLearnPhase::rate || progress.phase == GuestDemoLearnPhase::selfTest))
    progress.phase = GuestDemoLearnPhase::study;
}

void GuestDemoLearnSession::beginSelfTest() {
  if (canStep() && progress.phase == GuestDemoLearnPhase::study)
    progress.phase = GuestDemoLearnPhase::selfTest;
}

void GuestDemoLearnSession::markMastered() {
  if (!canStep()) return;
  if (progress.phase != GuestDemoLearnPhase::rate && progress.phase != GuestDemoLearnPhase::selfTest) return;
  GuestDemoIdSet done = progress.doneIds;
  // Added before the lookup, so the search for the next problem already counts this one as done.
  done.insert(progress.currentNodeId);
  const auto next = nextGuestDemoLearnNode(snapshot, done);
  // At the end the last problem stays current with its phase; complete alone stops further steps.
  if (!next) {
    progress.doneIds = std::move(done);
    progress.complete = true;
    progress.pendingDirectoryId.reset();
    return;
  }
  progress = nodeProgress(*next, std::move(done), progress.presentedDirectoryIds);
}

void GuestDemoLearnSession::acknowledgeDirectory() {
  if (progress.complete || !progress.pendingDirectoryId) return;
  // Remembered, so nodeProgress for later problems can take this intro as already shown.
  progress.presentedDirectoryIds.insert(*progress.pendingDirectoryId);
  progress.pendingDirectoryId.reset();
  progress.phase = GuestDemoLearnPhase::check;
}

}  // namespace vorlen
