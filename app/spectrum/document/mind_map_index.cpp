/*
 * Turns a flat node list into lookup tables and walks the same list for reachability. The build
 * first derives and checks the parent-child edges, then fills one entry per id, links children and
 * parents, and only then picks the roots, since being a root means having no recorded parent. The
 * address table comes after that because it points into the finished entries. Lookups afterwards
 * only read these tables and answer unknown ids with null, none or an empty list. The reachability
 * walk stands apart: it follows childrenIds itself, so a missing child is skipped there instead of
 * failing.
 */
#include "spectrum/document/mind_map_index.h"

#include <unordered_set>

#include "frame/state/state_error.h"

namespace vorlen::spectrum {

namespace {

// Lookups return references, so a miss needs an empty list that outlives the call.
const NodeList kNoNodes;
const std::vector<MindMapEdge> kNoEdges;

}  // namespace

std::vector<MindMapEdge> MindMapIndex::childEdgesOf(const NodeList& nodes) {
  std::unordered_set<Uuid> ids;
  ids.reserve(nodes.size());
  // All ids are gathered before any child is checked, so a child may stand before or after its
  // parent in the list.
  for (const NodePtr& node : nodes) ids.insert(node->id);
  std::vector<MindMapEdge> edges;
  for (const NodePtr& node : nodes) {
    int order = 0;
    for (const Uuid& child : node->childrenIds) {
      // Counts every entry, repeats included: childrenIds [b, c, b] gives b order 1, c order 2 and
      // b again order 3.
      ++order;
      if (!ids.count(child)) {
        throw state::StateError(QStringLiteral("MindMapIndex: parent %1 references missing child %2.")
                                    .arg(node->id.text(), child.text()));
      }
      edges.push_back(MindMapEdge{child, node->id, order});
    }
  }
  return edges;
}

MindMapIndex MindMapIndex::build(const std::vector<ServerNode>& nodes, const IdList& rootNodeOrder,
                                 bool strict) {
  return build(shareNodes(nodes), rootNodeOrder, strict);
}

MindMapIndex MindMapIndex::build(const NodeList& nodes, const IdList& rootNodeOrder, bool strict) {
  MindMapIndex index;
  // Runs before the entries are filled: it throws on a missing child, so the lookups by id in the
  // edge loop below always hit an existing entry.
  const std::vector<MindMapEdge> edges = childEdgesOf(nodes);
  index.nodes_ = nodes;
  index.entries_.reserve(nodes.size());
  for (const NodePtr& node : nodes) {
    // A repeated id keeps its first place in the node list; lookups find the later node, as a map does.
    index.entries_[node->id].node = node;
  }
  for (const MindMapEdge& edge : edges) {
    Entry& parent = index.entries_[*edge.parentId];
    Entry& child = index.entries_[edge.childId];
    parent.children.push_back(child.node);
    child.parents.push_back(parent.node);
    parent.childEdges.push_back(edge);
  }
  auto parentless = [&](const Uuid& id) {
    const auto it = index.entries_.find(id);
    return it != index.entries_.end() && it->second.parents.empty();
  };
  std::unordered_set<Uuid> taken;
  for (const Uuid& id : rootNodeOrder) {
    // Unknown ids, nodes with a parent and repeats are passed over without using up a number: for
    // [x, a, a, b] with x unknown, a gets order 1 and b gets 2.
    if (!parentless(id) || !taken.insert(id).second) continue;
    index.rootEdges_.push_back(MindMapEdge{id, std::nullopt, int(index.rootEdges_.size()) + 1});
  }
  if (index.rootEdges_.empty() && !strict) {
    for (const NodePtr& node : nodes) {
      if (!parentless(node->id) || !taken.insert(node->id).second) continue;
      index.rootEdges_.push_back(MindMapEdge{node->id, std::nullopt, int(index.rootEdges_.size()) + 1});
    }
  }
  index.byAddress_.reserve(index.entries_.size());
  // The entry pointers stay valid because an unordered_map does not move its elements, and nothing
  // is inserted after this point.
  for (const auto& [id, entry] : index.entries_) index.byAddress_.emplace(entry.node.get(), &entry);
  for (const NodePtr& node : nodes) {
    for (const Problem& problem : node->problems) {
      std::optional<Uuid> key = problem.contentId;
      if (!key && problem.content && problem.content->id) key = problem.content->id;
      // Assignment rather than emplace, so that a later node replaces an earlier one with the same
      // content id.
      if (key) index.nodeIdByContentId_[*key] = node->id;
    }
  }
  return index;
}

const ServerNode* MindMapIndex::nodeById(const Uuid& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.node.get();
}

NodePtr MindMapIndex::nodePtrById(const Uuid& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.node;
}

const NodeList& MindMapIndex::childrenOf(const Uuid& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? kNoNodes : it->second.children;
}

const NodeList& MindMapIndex::childrenOf(const ServerNode* node) const {
  const auto it = byAddress_.find(node);
  return it == byAddress_.end() ? kNoNodes : it->second->children;
}

const NodeList& MindMapIndex::parentsOf(const Uuid& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? kNoNodes : it->second.parents;
}

const std::vector<MindMapEdge>& MindMapIndex::childEdgesUnder(const Uuid& id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? kNoEdges : it->second.childEdges;
}

NodeList MindMapIndex::roots() const {
  NodeList out;
  out.reserve(rootEdges_.size());
  for (const MindMapEdge& edge : rootEdges_) {
    if (NodePtr node = nodePtrById(edge.childId)) out.push_back(node);
  }
  return out;
}

IdSet MindMapIndex::childIdSetOf(const Uuid& id) const {
  IdSet out;
  for (const NodePtr& child : childrenOf(id)) out.insert(child->id);
  return out;
}

std::optional<Uuid> MindMapIndex::nodeIdByContentId(const Uuid& contentId) const {
  const auto it = nodeIdByContentId_.find(contentId);
  if (it == nodeIdByContentId_.end()) return std::nullopt;
  return it->second;
}

IdSet reachableNodeIds(const NodeList& nodes, const IdList& pasteBoardIds, const IdList& removedIds,
                       const IdList& rootNodeOrder) {
  IdSet visited;
  if (nodes.empty() || rootNodeOrder.empty()) return visited;
  std::unordered_set<Uuid> excluded(removedIds.begin(), removedIds.end());
  excluded.insert(pasteBoardIds.begin(), pasteBoardIds.end());
  std::unordered_map<Uuid, const ServerNode*> byId;
  // Emplace keeps the first node of a repeated id, whereas build() keeps the last.
  for (const NodePtr& node : nodes) byId.emplace(node->id, node.get());
  // Depth first without recursion: a deep or cyclic tree cannot exhaust the stack.
  std::vector<Uuid> stack;
  for (const Uuid& root : rootNodeOrder) {
    stack.push_back(root);
    while (!stack.empty()) {
      const Uuid id = stack.back();
      stack.pop_back();
      // Checked on popping, since an id can be stacked several times before its first visit; this
      // also ends cycles. Nodes below an excluded one still count when another path reaches them.
      if (excluded.count(id) || visited.count(id)) continue;
      const auto it = byId.find(id);
      if (it == byId.end()) continue;
      visited.insert(id);
      const auto& children = it->second->childrenIds;
      // Pushed in reverse so the first child is popped first: [b, c] stacks c, then b, and b's
      // subtree is walked before c.
      for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(*child);
    }
  }
  return visited;
}

bool sameIdSequence(const IdList& a, const IdList& b) {
  return a == b;
}

}  // namespace vorlen::spectrum
