#pragma once
// The lookup structure over one node list: nodes by id, children and parents of every node, the
// edges below each node and the root edges. A node may hang under several parents.
#include <optional>
#include <unordered_map>
#include <vector>

#include "spectrum/document/node_types.h"

namespace vorlen::spectrum {

struct MindMapEdge {
  Uuid childId;
  std::optional<Uuid> parentId;  // none for a root edge
  int order = 1;                 // 1-based among the parent's children or among the roots
  bool operator==(const MindMapEdge&) const = default;
};

class MindMapIndex {
 public:
  MindMapIndex() = default;

  // Fails with the state error "MindMapIndex: parent <id> references missing child <id>." when a node
  // names a child that is not in the list. Roots: the parentless nodes the root order names, in its
  // order; when it names none and the order is not strict, every parentless node.
  static MindMapIndex build(const NodeList& nodes, const IdList& rootNodeOrder = {}, bool strict = false);
  static MindMapIndex build(const std::vector<ServerNode>& nodes, const IdList& rootNodeOrder = {},
                            bool strict = false);
  // The edge of every childrenIds entry, parents in list order; fails as build() does.
  static std::vector<MindMapEdge> childEdgesOf(const NodeList& nodes);

  const NodeList& nodes() const { return nodes_; }
  // Null for an unknown id.
  const ServerNode* nodeById(const Uuid& id) const;
  NodePtr nodePtrById(const Uuid& id) const;
  bool contains(const Uuid& id) const { return entries_.count(id) != 0; }
  // Empty for an unknown id.
  const NodeList& childrenOf(const Uuid& id) const;
  // The same for a node of this index, found by its address (no hashing of its id).
  const NodeList& childrenOf(const ServerNode* node) const;
  const NodeList& parentsOf(const Uuid& id) const;
  const std::vector<MindMapEdge>& childEdgesUnder(const Uuid& id) const;
  const std::vector<MindMapEdge>& rootEdges() const { return rootEdges_; }
  // The roots' nodes in root order.
  NodeList roots() const;
  IdSet childIdSetOf(const Uuid& id) const;
  // For each problem, its contentId (else its content's id) to the node; a later node wins.
  std::optional<Uuid> nodeIdByContentId(const Uuid& contentId) const;

 private:
  struct Entry {
    NodePtr node;
    NodeList children;
    NodeList parents;
    std::vector<MindMapEdge> childEdges;
  };
  NodeList nodes_;
  std::unordered_map<Uuid, Entry> entries_;
  std::unordered_map<const ServerNode*, const Entry*> byAddress_;
  std::vector<MindMapEdge> rootEdges_;
  std::unordered_map<Uuid, Uuid> nodeIdByContentId_;
};

// The ids reachable from the root order through childrenIds, depth first, never entering a removed or
// staged node; empty when the list or the root order is empty.
IdSet reachableNodeIds(const NodeList& nodes, const IdList& pasteBoardIds, const IdList& removedIds,
                       const IdList& rootNodeOrder);

// Same length and equal ids position by position.
bool sameIdSequence(const IdList& a, const IdList& b);

}  // namespace vorlen::spectrum
