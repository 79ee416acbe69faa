/*
 * Keeps the transforms in one vector ordered from oldest to newest store and searched linearly.
 * Recalling an entry leaves its place unchanged, so only storing it again renews it.
 */
#include "frame/wiring/flow_viewport_memory.h"

#include <algorithm>

namespace vorlen {

FlowViewportMemory& FlowViewportMemory::instance() {
  static FlowViewportMemory memory;
  return memory;
}

QString FlowViewportMemory::editorKey(SolutionFlowScopeKind scopeKind, const QString& scopeRefId) {
  return QStringLiteral("edit:") + wireNameText(scopeKind) + u':' + scopeRefId;
}

std::optional<Matrix4d> FlowViewportMemory::recall(const QString& key) const {
  for (const auto& [stored, transform] : entries_) {
    if (stored == key) return transform;
  }
  return std::nullopt;
}

void FlowViewportMemory::store(const QString& key, const Matrix4d& transform) {
  forget(key);
  entries_.emplace_back(key, transform.verticalOnly());
  // The forget above keeps the key unique and moves it to the back. With 65 entries, end minus 64
  // is the second one, so just the oldest goes.
  if (entries_.size() > size_t(kCapacity)) entries_.erase(entries_.begin(), entries_.end() - kCapacity);
}

void FlowViewportMemory::forget(const QString& key) {
  std::erase_if(entries_, [&](const auto& entry) { return entry.first == key; });
}

std::vector<QString> FlowViewportMemory::keys() const {
  std::vector<QString> out;
  out.reserve(entries_.size());
  for (const auto& entry : entries_) out.push_back(entry.first);
  return out;
}

}  // namespace vorlen
