#pragma once
// The review walk of a demo. The robust track starts at a composite problem and drills into its
// sub-problems only when it is not mastered; the strict track works through the sub-problems first and then
// asks at the composite whether it is now understood.
#include <optional>

#include "guest_demo/guest_demo_progress.h"
#include "records.h"

namespace vorlen {

enum class GuestDemoReviewDialogChoice { startStrict, startRobust, resume };

struct GuestDemoReviewSession {
  GuestDemoPublicSnapshot snapshot;
  GuestDemoReviewProgress progress;

  static GuestDemoReviewSession start(GuestDemoPublicSnapshot snapshot, GuestDemoReviewTrack track);
  // None without a stored walk, or when an unfinished one stands on a node the tree lacks.
  static std::optional<GuestDemoReviewSession> restore(GuestDemoPublicSnapshot snapshot,
                                                       const std::optional<GuestDemoReviewProgress>& stored);

  bool isAwaitingChoice() const;
  bool isShowingPath() const;
  bool isDrillChild() const;
  bool isRobustRoot() const;
  bool hasNoSubProblems() const;

  void gradeMastered();
  // "不太熟练" and "没掌握" alike.
  void gradeNotMastered();
  void continueAfterFlow();
  void choosePassed();
  void chooseMorePractice();
  // Returns true when it moved to the next question of the same node (the index grew by one).
  bool continueAfterPath(int& questionIndex);

  void advanceToNextRoot();
  void advanceWithinDrill();
  void openSubProblems();

 private:
  // A fresh progress on the same track: no gate answer, not complete, no flow shown.
  GuestDemoReviewProgress fresh() const;
};

}  // namespace vorlen
