#pragma once
// Which node a demo walk shows next, computed on the device from the public snapshot. Pure functions; ids
// the tree lacks are skipped and child lists that loop are walked once.
#include <QString>
#include <optional>
#include <vector>

#include "guest_demo/guest_demo_progress.h"
#include "records.h"

namespace vorlen {

const GuestDemoProblemEntry* guestDemoProblemEntryAt(const GuestDemoPublicSnapshot& snapshot,
                                                     const QString& nodeId, int questionIndex = 0);
bool hasMoreGuestDemoQuestions(const GuestDemoPublicSnapshot& snapshot, const QString& nodeId,
                               int questionIndex);
bool guestDemoTreeHasNode(const GuestDemoPublicSnapshot& snapshot, const QString& nodeId);

// Breadth first: the challenge walk. A done problem's children are not reached through it; an excluded one's
// are.
std::optional<QString> nextGuestDemoNode(const GuestDemoPublicSnapshot& snapshot, const GuestDemoIdSet& done,
                                         const GuestDemoIdSet& excluded = {});
// The problem nodes the first question's flow references, in order of first reference.
std::vector<QString> guestDemoSubProblemIds(const GuestDemoPublicSnapshot& snapshot, const QString& nodeId);
// Breadth first, the first composite problem; else the first plain problem.
std::optional<QString> pickGuestDemoReviewRoot(const GuestDemoPublicSnapshot& snapshot,
                                               const GuestDemoIdSet& excluded = {});
// False when a problem with problem children lacks a flow whose references all lead to problems.
bool guestDemoFlowsReachSubProblems(const GuestDemoPublicSnapshot& snapshot);
// Depth first, children before their parent; directories and sections are never returned.
std::optional<QString> nextGuestDemoLearnNode(const GuestDemoPublicSnapshot& snapshot,
                                              const GuestDemoIdSet& done);
// The nearest directory above the node whose intro has content and has not been shown yet.
std::optional<QString> pendingGuestDemoDirectory(const GuestDemoPublicSnapshot& snapshot,
                                                 const QString& nodeId, const GuestDemoIdSet& presented);

}  // namespace vorlen
