/*
 * Converts between plain nodes or ids and the shared lists and sets of the document; the
 * membership tests are linear scans that compare ids.
 */
#include "spectrum/document/node_types.h"

#include <algorithm>

namespace vorlen::spectrum {

NodeList shareNodes(const std::vector<ServerNode>& nodes) {
  NodeList out;
  out.reserve(nodes.size());
  for (const ServerNode& node : nodes) out.push_back(shareNode(node));
  return out;
}

// Each pointer is dereferenced unchecked, so the list must hold no null.
std::vector<ServerNode> nodeValues(const NodeList& nodes) {
  std::vector<ServerNode> out;
  out.reserve(nodes.size());
  for (const NodePtr& node : nodes) out.push_back(*node);
  return out;
}

bool containsId(const IdList& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool containsId(const NodeList& nodes, const Uuid& id) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const NodePtr& n) { return n->id == id; });
}

IdSet idSetOf(const IdList& ids) {
  return IdSet(ids.begin(), ids.end());
}

// The order is the set's, so going through idSetOf and back sorts a list and drops its duplicates.
IdList idListOf(const IdSet& ids) {
  return IdList(ids.begin(), ids.end());
}

}  // namespace vorlen::spectrum
