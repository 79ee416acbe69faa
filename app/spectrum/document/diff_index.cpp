#include "spectrum/document/diff_index.h"

#include <unordered_map>
#include <unordered_set>

#include "spectrum/document/mindmap_document.h"

namespace vorlen::spectrum {

namespace {

using Lookup = std::unordered_map<Uuid, const ServerNode*>;
using ParentMap = std::unordered_map<Uuid, Uuid>;

void addLookup(Lookup& lookup, const std::vector<ServerNode>* nodes) {
  if (!nodes) return;
  for (const ServerNode& node : *nodes) lookup[node.id] = &node;
}

void addParents(ParentMap& parents, const std::vector<ServerNode>& nodes) {
  for (const ServerNode& node : nodes) {
    for (const Uuid& child : node.childrenIds) parents[child] = node.id;
  }
}

// The live map keeps insertion order: the ids in order and the nodes by id.
class DiffBuilder {
 public:
  DiffBuilder(const DiffIndexInputs& inputs) : inputs_(inputs) {}

  std::vector<Uuid> order;
  std::unordered_map<Uuid, NodePtr> live;
  IdList roots;
  IdSet ghosts;
  std::unordered_set<Uuid> cycleRoots;

  void putLive(const NodePtr& node) {
    if (!live.count(node->id)) order.push_back(node->id);
    live[node->id] = node;
  }

  void addRoot(const Uuid& id) {
    if (!containsId(roots, id)) roots.push_back(id);
  }

  void addGhost(const Uuid& id, const Lookup& lookup, const ParentMap& parents) {
    if (live.count(id) || entering_.count(id)) return;
    const auto found = lookup.find(id);
    if (found == lookup.end()) return;
    std::optional<Uuid> parent;
    if (const auto p = parents.find(id); p != parents.end()) {
      parent = p->second;
    } else if (const auto d = inputs_.detachedParents.find(id); d != inputs_.detachedParents.end()) {
      parent = d->second;
    }
    entering_.insert(id);
    if (!parent) {
      addRoot(id);
    } else if (entering_.count(*parent)) {
      // The parent is on this ghost's own chain: it becomes a root, and the link back to it is dropped.
      addRoot(id);
      cycleRoots.insert(id);
    } else {
      addGhost(*parent, lookup, parents);
      const auto held = live.find(*parent);
      if (held != live.end()) {
        if (!containsId(held->second->childrenIds, id)) {
          ServerNode copy = *held->second;
          copy.childrenIds.push_back(id);
          held->second = shareNode(std::move(copy));
        }
      } else {
        addRoot(id);
      }
    }
    entering_.erase(id);
    putLive(shareNode(*found->second));
    ghosts.insert(id);
  }

 private:
  const DiffIndexInputs& inputs_;
  // Ghosts whose parent chain is being added: met again, they are not entered a second time.
  std::unordered_set<Uuid> entering_;
};

}  // namespace

MindMapDiffIndex buildDiffMindMapIndex(const DiffIndexInputs& inputs) {
  DiffBuilder b(inputs);
  if (inputs.currentNodes) {
    for (const ServerNode& node : *inputs.currentNodes) {
      if (!inputs.hiddenIds.count(node.id)) b.putLive(shareNode(node));
    }
  }
  b.roots = inputs.currentRootOrder;

  Lookup previous;
  addLookup(previous, inputs.previousNodes);
  ParentMap previousParents;
  if (inputs.previousNodes) addParents(previousParents, *inputs.previousNodes);
  for (const Uuid& id : inputs.previousGhostIds) b.addGhost(id, previous, previousParents);

  Lookup merged;
  addLookup(merged, inputs.currentNodes);
  addLookup(merged, inputs.previousNodes);
  addLookup(merged, inputs.syncedNodes);
  ParentMap mergedParents;
  {
    // The parent map of the merged nodes, in the order the lookup took them.
    std::unordered_set<Uuid> seen;
    for (const std::vector<ServerNode>* list :
         {inputs.currentNodes, inputs.previousNodes, inputs.syncedNodes}) {
      if (!list) continue;
      for (const ServerNode& node : *list) {
        if (!seen.insert(node.id).second) continue;
        for (const Uuid& child : merged.at(node.id)->childrenIds) mergedParents[child] = node.id;
      }
    }
  }
  for (const auto& [child, parent] : previousParents) mergedParents[child] = parent;
  for (const Uuid& id : inputs.syncedGhostIds) b.addGhost(id, merged, mergedParents);

  NodeList nodes;
  nodes.reserve(b.order.size());
  for (const Uuid& id : b.order) {
    const NodePtr& node = b.live.at(id);
    const bool ghost = b.ghosts.count(id) > 0;
    auto drops = [&](const Uuid& child) {
      return !b.live.count(child) || (ghost && b.cycleRoots.count(child));
    };
    bool dangling = false;
    for (const Uuid& child : node->childrenIds) dangling = dangling || drops(child);
    if (!dangling) {
      nodes.push_back(node);
      continue;
    }
    ServerNode copy = *node;
    std::erase_if(copy.childrenIds, drops);
    nodes.push_back(shareNode(std::move(copy)));
  }
  return MindMapDiffIndex{MindMapIndex::build(nodes, b.roots, true), std::move(b.ghosts)};
}

IdSet hiddenIdsOf(const MindmapDocument& document) {
  IdSet hidden = idSetOf(document.removedNodeIds);
  std::unordered_set<Uuid> children;
  for (const NodePtr& node : document.nodes)
    children.insert(node->childrenIds.begin(), node->childrenIds.end());
  const IdSet roots = idSetOf(document.rootNodeOrder);
  for (const NodePtr& node : document.nodes) {
    if (!hidden.count(node->id) && !roots.count(node->id) && !children.count(node->id))
      hidden.insert(node->id);
  }
  return hidden;
}

}  // namespace vorlen::spectrum
