#pragma once
// The learn walk of a demo: every problem depth first, children before their parent, each through check,
// rate, study and self-test, with a directory's intro before the first problem under it.
#include "guest_demo/guest_demo_progress.h"
#include "records.h"

namespace vorlen {

struct GuestDemoLearnSession {
  GuestDemoPublicSnapshot snapshot;
  GuestDemoLearnProgress progress;

  static GuestDemoLearnSession start(GuestDemoPublicSnapshot snapshot, GuestDemoIdSet presented);

  // Each does nothing on a complete walk; the first four also nothing while an intro is pending or in
  // another phase.
  void revealAnswer();
  void beginStudy();
  void beginSelfTest();
  void markMastered();
  void acknowledgeDirectory();

 private:
  GuestDemoLearnProgress nodeProgress(const QString& node, GuestDemoIdSet done,
                                      GuestDemoIdSet presented) const;
  bool canStep() const { return !progress.complete && !progress.pendingDirectoryId; }
};

}  // namespace vorlen
