#pragma once
// The shapes the working document is made of: nodes shared between history entries (they never
// change once stored), and id lists and sets compared by their UUID texts.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "records.h"

namespace vorlen::spectrum {

using NodePtr = std::shared_ptr<const ServerNode>;
using NodeList = std::vector<NodePtr>;
using IdList = std::vector<Uuid>;
// Ordered by the ids' texts, so that written lists come out sorted.
using IdSet = std::set<Uuid>;
// Node id to node id, ordered by the key's text.
using IdMap = std::map<Uuid, Uuid>;

inline NodePtr shareNode(ServerNode node) {
  return std::make_shared<const ServerNode>(std::move(node));
}
NodeList shareNodes(const std::vector<ServerNode>& nodes);
// Deep copies of the nodes, as records travel.
std::vector<ServerNode> nodeValues(const NodeList& nodes);

bool containsId(const IdList& ids, const Uuid& id);
bool containsId(const NodeList& nodes, const Uuid& id);
IdSet idSetOf(const IdList& ids);
IdList idListOf(const IdSet& ids);

}  // namespace vorlen::spectrum
