#pragma once
// The help bubble of a node kind's editor, as the node edit page and the workspace's editor header show
// it: its texts and keys, and for question-type and lecture nodes the first-use counter that opens it by
// itself once and marks the guide completed.
#include <optional>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::node_edit {

// None for a node without a kind.
shell::HelpPopoverButton* makeNodeHelpBubble(state::StateContainer& container,
                                             std::optional<ServerNodeKind> kind);

}  // namespace vorlen::node_edit
