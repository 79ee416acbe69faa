#include "frame/node_content/mind_map_index.h"

namespace vorlen::node_content {

MindMapIndex MindMapIndex::fromNodes(const std::vector<ServerNode>& nodes) {
  MindMapIndex index;
  for (const ServerNode& node : nodes) index.idMap.insert_or_assign(node.id, node);
  return index;
}

const ServerNode* MindMapIndex::nodeById(const Uuid& id) const {
  const auto it = idMap.find(id);
  return it == idMap.end() ? nullptr : &it->second;
}

}  // namespace vorlen::node_content
