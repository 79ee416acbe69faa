#include "frame/feature_holders/node_context_menu.h"

namespace vorlen::feature_holders {

bool isNodeMenuCommandAvailable(const NodeMenuCommand& command, const ServerNode& target,
                                const NodeMenuAvailabilityGuard& guard) {
  // A command without a test is always available.
  const auto test = [&] { return !command.isAvailable || command.isAvailable(target); };
  if (!guard) return test();
  return guard(test);
}

}  // namespace vorlen::feature_holders
