#pragma once
// The lookup index of a mind-map document: its nodes by id.
#include <optional>
#include <unordered_map>
#include <vector>

#include "records.h"

namespace vorlen::node_content {

struct MindMapIndex {
  std::unordered_map<Uuid, ServerNode> idMap;

  static MindMapIndex fromNodes(const std::vector<ServerNode>& nodes);
  // The node stored under the id, or null.
  const ServerNode* nodeById(const Uuid& id) const;

  bool operator==(const MindMapIndex&) const = default;
};

}  // namespace vorlen::node_content
