#include "frame/wiring/flow_viewport_memory.h"

namespace vorlen {

FlowViewportMemory& FlowViewportMemory::instance() {
  static FlowViewportMemory memory;
  return memory;
}

void FlowViewportMemory::remember(const QString& flowKey, FlowViewport viewport) {
  for (auto& [key, value] : entries_) {
    if (key == flowKey) {
      value = viewport;
      return;
    }
  }
  entries_.emplace_back(flowKey, viewport);
}

std::optional<FlowViewport> FlowViewportMemory::recall(const QString& flowKey) const {
  for (const auto& [key, value] : entries_) {
    if (key == flowKey) return value;
  }
  return std::nullopt;
}

}  // namespace vorlen
