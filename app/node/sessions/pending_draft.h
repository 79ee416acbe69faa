#pragma once
// Whether the open editor of a node holds a draft that the working copy does not have yet.
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_sessions {

// Of the session stack, what the draft check of one node depends on.
struct SessionDraftPresence {
  bool sessionOpen = false;
  bool pendingLinksHoldAnything = false;
  bool operator==(const SessionDraftPresence&) const = default;
};
extern const state::Family<Uuid, state::Holder<SessionDraftPresence>> sessionDraftPresenceProvider;

// Recomputed only when the node's presence in the session stack or the working copy changes.
extern const state::Family<Uuid, state::Holder<bool>> pendingDraftForNodeProvider;

}  // namespace vorlen::node_sessions
