#include "spectrum/document/mindmap_document.h"

#include <algorithm>
#include <unordered_map>

#include "normalisation.h"
#include "runtime/json.h"

namespace vorlen::spectrum {

const ServerNode* MindmapDocument::nodeById(const Uuid& id) const {
  for (const NodePtr& node : nodes) {
    if (node->id == id) return node.get();
  }
  return nullptr;
}

ServerNode normalizeNodeForDraftCompare(const ServerNode& node) {
  ServerNode out = node;
  if (out.tags) std::sort(out.tags->begin(), out.tags->end());
  out.title = richtext::SnapshotDeltaNormalizer::normalizeTitle(out.title);
  out.introBody = richtext::SnapshotDeltaNormalizer::normalizeDeltaJsonField(out.introBody);
  for (Problem& problem : out.problems) {
    if (!problem.content) continue;
    problem.content->content =
        richtext::SnapshotDeltaNormalizer::normalizeDeltaJsonField(problem.content->content)
            .value_or(QString());
  }
  return out;
}

namespace {

QByteArray comparableText(const ServerNode& node) {
  return dumpJson(normalizeNodeForDraftCompare(node).toJson());
}

}  // namespace

IdSet changedNodeIdsSince(const NodeList& baselineNodes, const IdList& baselineRootOrder,
                          const NodeList& nodes, const IdList& rootNodeOrder) {
  std::unordered_map<Uuid, const ServerNode*> baseline;
  for (const NodePtr& node : baselineNodes) baseline.emplace(node->id, node.get());
  IdSet changed;
  std::unordered_map<Uuid, bool> current;
  for (const NodePtr& node : nodes) {
    current.emplace(node->id, true);
    const auto it = baseline.find(node->id);
    // Shared node objects are unchanged without encoding them.
    if (it == baseline.end() ||
        (it->second != node.get() && comparableText(*it->second) != comparableText(*node))) {
      changed.insert(node->id);
    }
  }
  for (const NodePtr& node : baselineNodes) {
    if (!current.count(node->id)) changed.insert(node->id);
  }
  if (baselineRootOrder != rootNodeOrder) {
    changed.insert(baselineRootOrder.begin(), baselineRootOrder.end());
    changed.insert(rootNodeOrder.begin(), rootNodeOrder.end());
  }
  return changed;
}

bool hasExplicitStructure(const EditSpectrum& editSpectrum, const IdList& rootNodeOrder) {
  return !rootNodeOrder.empty() || !editSpectrum.pastedNodes.empty() || !editSpectrum.removedNodes.empty();
}

}  // namespace vorlen::spectrum
