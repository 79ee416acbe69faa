#pragma once
// The children of a node as the author sees them now, for the views beside the flow editor (the child
// rail's count, the flow checks' targets): the working copy's node, else the index's, with its
// effective children. Watched, so that a child added in the sheet shows at once.
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_sessions {

extern const state::Family<Uuid, state::Holder<std::vector<ServerNode>>> childNodeCatalogProvider;

}  // namespace vorlen::node_sessions
