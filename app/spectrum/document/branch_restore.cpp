#include "spectrum/document/branch_restore.h"

#include <algorithm>
#include <unordered_map>

#include "spectrum/document/content_refs.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/paste_board.h"

namespace vorlen::spectrum {

namespace {

using ById = std::unordered_map<Uuid, const ServerNode*>;

void reinsert(std::vector<Uuid>& ids, const Uuid& id, std::ptrdiff_t position) {
  std::erase(ids, id);
  position = std::clamp<std::ptrdiff_t>(position, 0, std::ptrdiff_t(ids.size()));
  ids.insert(ids.begin() + position, id);
}

std::ptrdiff_t positionIn(const std::vector<Uuid>& ids, const Uuid& id) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? std::ptrdiff_t(ids.size()) : found - ids.begin();
}

}  // namespace

IdList collectBranchIds(const Uuid& rootId, const ById& byId) {
  IdList out;
  IdSet seen;
  std::vector<Uuid> stack{rootId};
  while (!stack.empty()) {
    const Uuid id = stack.back();
    stack.pop_back();
    if (!seen.insert(id).second) continue;
    out.push_back(id);
    const auto found = byId.find(id);
    if (found == byId.end()) continue;
    for (const Uuid& child : found->second->childrenIds) stack.push_back(child);
  }
  return out;
}

std::optional<MindmapDocumentPatch> restoreBranchPatch(const EditMindmapState& state,
                                                       const std::vector<ServerNode>& source,
                                                       const IdList& sourceRootOrder, const ServerNode& root,
                                                       const IdSet& pasteBoardIds) {
  ById byId;
  for (const ServerNode& node : source) byId.emplace(node.id, &node);
  if (!byId.count(root.id)) return std::nullopt;
  const IdList branch = collectBranchIds(root.id, byId);
  const IdSet inBranch(branch.begin(), branch.end());
  std::unordered_map<Uuid, Uuid> parentOf;
  for (const ServerNode& node : source) {
    for (const Uuid& child : node.childrenIds) parentOf[child] = node.id;
  }
  const MindmapDocument& d = *state.document;
  std::vector<ServerNode> nodes = nodeValues(d.nodes);
  IdSet present;
  for (const ServerNode& node : nodes) present.insert(node.id);
  for (const Uuid& id : branch) {
    const auto found = byId.find(id);
    if (present.count(id) || found == byId.end()) continue;
    nodes.push_back(*found->second);
    present.insert(id);
  }
  auto nodeOf = [&nodes](const Uuid& id) -> ServerNode* {
    const auto found =
        std::find_if(nodes.begin(), nodes.end(), [&](const ServerNode& n) { return n.id == id; });
    return found == nodes.end() ? nullptr : &*found;
  };
  for (const Uuid& id : branch) {
    const auto found = byId.find(id);
    if (found == byId.end()) continue;
    const ServerNode& s = *found->second;
    for (size_t i = 0; i < s.childrenIds.size(); ++i) {
      const Uuid& child = s.childrenIds[i];
      if (!inBranch.count(child)) continue;
      if (ServerNode* target = nodeOf(s.id)) reinsert(target->childrenIds, child, std::ptrdiff_t(i));
    }
  }
  IdSet protectedIds = pasteBoardIds;
  protectedIds.insert(d.removedNodeIds.begin(), d.removedNodeIds.end());
  const NodeList shared = shareNodes(nodes);
  IdList rootOrder =
      resolveRootOrder(shared, d.rootNodeOrder, !d.rootOrderExplicit, protectedIds, d.removedNodeIds);
  std::optional<Uuid> parent;
  if (const auto p = parentOf.find(root.id); p != parentOf.end()) {
    parent = p->second;
  } else if (const auto detached = d.detachedParents.find(root.id); detached != d.detachedParents.end()) {
    parent = detached->second;
  }
  if (!parent || !present.count(*parent)) {
    reinsert(rootOrder, root.id, positionIn(sourceRootOrder, root.id));
  } else {
    const auto parentSource = byId.find(*parent);
    const std::ptrdiff_t n =
        parentSource == byId.end() ? 0 : std::ptrdiff_t(parentSource->second->childrenIds.size());
    if (ServerNode* target = nodeOf(*parent)) reinsert(target->childrenIds, root.id, n);
    std::erase(rootOrder, root.id);
  }
  IdList removed = d.removedNodeIds;
  std::erase_if(removed, [&](const Uuid& id) { return inBranch.count(id) > 0; });
  const NodeList linked = shareNodes(nodes);
  const IdList resolved = resolveRootOrder(linked, rootOrder, !d.rootOrderExplicit, protectedIds, removed);
  NodeList ordered;
  ordered.reserve(linked.size());
  const IdSet roots(resolved.begin(), resolved.end());
  for (const Uuid& id : resolved) {
    const auto found =
        std::find_if(linked.begin(), linked.end(), [&](const NodePtr& node) { return node->id == id; });
    if (found != linked.end()) ordered.push_back(*found);
  }
  for (const NodePtr& node : linked) {
    if (!roots.count(node->id)) ordered.push_back(node);
  }
  IdSet changed = d.changedNodeIds;
  changed.insert(branch.begin(), branch.end());
  std::vector<ProblemContentNodeRef> refs = d.problemContentNodeRefs;
  for (const Uuid& id : branch) {
    if (const auto found = byId.find(id); found != byId.end())
      refs = refreshProblemContentNodeRefs(refs, *found->second);
  }
  MindmapDocumentPatch patch;
  patch.nodes = std::move(ordered);
  patch.rootNodeOrder = resolved;
  patch.removedNodeIds = std::move(removed);
  patch.changedNodeIds = std::move(changed);
  patch.problemContentNodeRefs = std::move(refs);
  return patch;
}

void restoreBranchFromSnapshot(state::StateContainer& container, const std::vector<ServerNode>& source,
                               const IdList& sourceRootOrder, const ServerNode& root) {
  ById byId;
  for (const ServerNode& node : source) byId.emplace(node.id, &node);
  const IdList branch = byId.count(root.id) ? collectBranchIds(root.id, byId) : IdList{};
  for (const Uuid& id : branch) removeFromPasteBoardIfPresent(container, id);
  EditMindmap& mindmap = container.notifier(editMindmapProvider);
  const IdSet staged = [&] {
    const EditMindmapState& s = mindmap.requireState();
    const IdList ids = currentPasteBoardIds(container, s);
    return IdSet(ids.begin(), ids.end());
  }();
  mindmap.applyPatch([&](const EditMindmapState& s) {
    return restoreBranchPatch(s, source, sourceRootOrder, root, staged);
  });
}

}  // namespace vorlen::spectrum
