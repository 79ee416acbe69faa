/*
 * Collects the reasons a spectrum may not be sent, picks the problems whose content has to go up,
 * and writes returned ids back into nodes and references. validateSpectrumStructure indexes the
 * nodes by id once; StructureWalk and the flow checks share that index of pointers, so the node
 * list must not change while they run. Findings are appended to one issue list rather than thrown,
 * so a single pass can report several. The selection functions share one test for pending work, a
 * missing contentId or a set needUpdate, and the mapping functions clear that state afterwards.
 */
#include "spectrum/document/sync_validation.h"

#include <unordered_set>

#include "flow/model/missing_clue_embeds.h"
#include "spectrum/document/flow_topology.h"
#include "spectrum/document/mind_map_index.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

namespace {

// Nodes of these two kinds are passed over wherever problems are selected for upload or updated
// with new ids, even if their problems list is not empty.
bool isContentless(ServerNodeKind kind) {
  return kind == ServerNodeKind::section || kind == ServerNodeKind::directory;
}

// One instance serves all roots of a check. visited_ carries over between calls to walk, so a node
// reached from two roots or two parents is expanded once and the faults among its own children are
// reported once. Both constructor arguments are kept by reference and must outlive the instance.
class StructureWalk {
 public:
  StructureWalk(const std::unordered_map<Uuid, const ServerNode*>& byId,
                std::vector<SpectrumDirtyDataIssue>& issues)
      : byId_(byId), issues_(issues) {}

  // Depth first with an explicit stack: a deep chain cannot exhaust the call stack.
  void walk(const Uuid& start, const std::optional<Uuid>& parent) {
    // next is the position of the child to look at when this frame is on top again. seenChildren
    // belongs to one parent, so the same child under two different parents does not count as a
    // duplicate edge.
    struct Frame {
      Uuid id;
      size_t next = 0;
      std::unordered_set<Uuid> seenChildren;
    };
    if (!enter(start, parent)) return;
    std::vector<Frame> stack{Frame{start}};
    while (!stack.empty()) {
      // This reference holds only until a push_back below moves the frames. The child and parent
      // ids are therefore copied out first, and nothing reads frame after the push.
      Frame& frame = stack.back();
      const ServerNode& node = *byId_.at(frame.id);
      if (frame.next >= node.childrenIds.size()) {
        // A finished node leaves the path but stays in visited_. With A holding B and C, and B
        // also holding C, the second arrival at C is then a shared child and not a cycle.
        onPath_.erase(frame.id);
        stack.pop_back();
        continue;
      }
      const Uuid child = node.childrenIds[frame.next++];
      // A repeated edge is reported and still handed to enter. For children [B, B] the first B is
      // walked to its end, and the second adds duplicateChildEdge and is then turned away as
      // visited.
      if (!frame.seenChildren.insert(child).second) {
        issues_.push_back(clientDirtyDataIssue(
            QStringLiteral("duplicateChildEdge"), QStringLiteral("childrenIds"),
            QStringLiteral("同一节点下存在重复子节点引用，请修复结构后重试。"), node.id));
      }
      const Uuid parentId = frame.id;
      if (enter(child, parentId)) stack.push_back(Frame{child});
    }
  }

 private:
  // True when the node is to be walked now.
  bool enter(const Uuid& id, const std::optional<Uuid>& parent) {
    if (!byId_.count(id)) {
      // The issue carries the parent that holds the broken edge, because the missing id leads to
      // no node that could be shown or repaired.
      issues_.push_back(clientDirtyDataIssue(QStringLiteral("missingNode"), QStringLiteral("childrenIds"),
                                             QStringLiteral("题谱结构引用了不存在的节点，请修复后重试。"),
                                             parent));
      return false;
    }
    // This test has to come before the one on visited_, since a node on the path is in both sets
    // and the other test would drop it silently. For A to B to A, the second A is found here and
    // reported as nodeCycle.
    if (onPath_.count(id)) {
      issues_.push_back(clientDirtyDataIssue(QStringLiteral("nodeCycle"), QStringLiteral("childrenIds"),
                                             QStringLiteral("题谱节点形成了循环引用，请修复结构后重试。"),
                                             id));
      return false;
    }
    if (!visited_.insert(id).second) return false;
    onPath_.insert(id);
    return true;
  }

  const std::unordered_map<Uuid, const ServerNode*>& byId_;
  std::vector<SpectrumDirtyDataIssue>& issues_;
  std::unordered_set<Uuid> visited_;
  std::unordered_set<Uuid> onPath_;
};

}  // namespace

SpectrumDirtyDataIssue clientDirtyDataIssue(const QString& code, const QString& field, const QString& message,
                                            std::optional<Uuid> nodeId, std::optional<Uuid> problemContentId,
                                            std::optional<Uuid> flowId) {
  return SpectrumDirtyDataIssue{.code = code,
                                .message = message,
                                .severity = QStringLiteral("hard"),
                                .source = QStringLiteral("client"),
                                .field = field,
                                .nodeId = nodeId,
                                .problemContentId = problemContentId,
                                .flowId = flowId};
}

// Finds the node a flow hangs on. A section flow names its node directly by id; for other scopes
// the reference is compared with the ids of each problem, and the first node in list order with a
// match wins. An unparsable or unknown section id gives nullopt.
std::optional<Uuid> resolveFlowOwnerNode(const SolutionFlow& flow,
                                         const std::unordered_map<Uuid, const ServerNode*>& nodesById,
                                         const std::vector<ServerNode>& nodes,
                                         const ProblemIdMapping& mapping) {
  const QString ref = flow.scopeRefId.trimmed();
  if (flow.scopeKind == SolutionFlowScopeKind::section) {
    const std::optional<Uuid> id = Uuid::parse(ref);
    if (!id || !nodesById.count(*id)) return std::nullopt;
    return id;
  }
  for (const ServerNode& node : nodes) {
    for (const Problem& problem : node.problems) {
      const std::optional<QString> stable = problemStableId(problem);
      if (!stable) continue;
      std::vector<QString> keys{*stable};
      // With a mapping at hand, a problem is compared under its aliases, so a flow saved under one
      // id of the problem can still match after the problem has received another.
      if (!mapping.empty()) keys = problemRefAliases(mapping, *stable);
      for (const QString& key : keys) {
        if (key.trimmed() == ref) return node.id;
      }
    }
  }
  return std::nullopt;
}

// A reference holds when three things agree: the flow still has an owner node, the referenced node
// is a child of that owner, and a segment with the reference's parent segment id has a match claim
// on that node. A claim in another segment does not count.
bool flowRefStillValid(const SolutionFlow& flow, const SolutionFlowNodeRef& ref,
                       const std::vector<ServerNode>& nodes,
                       const std::unordered_map<Uuid, const ServerNode*>& nodesById,
                       const ProblemIdMapping& mapping) {
  const std::optional<Uuid> owner = resolveFlowOwnerNode(flow, nodesById, nodes, mapping);
  if (!owner || !nodesById.count(*owner)) return false;
  // The index is built anew from the whole node list on each call, so this check costs far more
  // than reading the dirty flag.
  const MindMapIndex index = MindMapIndex::build(nodes);
  if (!index.childIdSetOf(*owner).count(ref.refedNodeId)) return false;
  for (const SolutionSegment& segment : flow.segments) {
    if (segment.id != ref.refParentSegmentId) continue;
    for (const SolutionMatchClaim& claim : segment.matchClaims) {
      if (claim.targetSubtypeNodeId == ref.refedNodeId) return true;
    }
  }
  return false;
}

std::vector<SpectrumDirtyDataIssue> validateSpectrumStructure(
    const std::vector<ServerNode>& nodes, const IdList& pasteBoardIds,
    const std::vector<ProblemContentNodeRef>& refs, const ProblemIdMapping& mapping, const IdList& removedIds,
    const IdList& rootNodeOrder, const std::vector<SolutionFlow>& flows) {
  std::vector<SpectrumDirtyDataIssue> issues;
  std::unordered_map<Uuid, const ServerNode*> byId;
  for (const ServerNode& node : nodes) {
    // emplace keeps the first node of an id, so later checks see that one. Three nodes with the
    // same id give two issues, one for each repeat.
    if (!byId.emplace(node.id, &node).second) {
      issues.push_back(clientDirtyDataIssue(QStringLiteral("duplicateNodeId"), QStringLiteral("nodes"),
                                            QStringLiteral("题谱存在重复节点 ID，请修复结构后重试。"),
                                            node.id));
    }
  }
  const std::unordered_set<Uuid> removed(removedIds.begin(), removedIds.end());
  const std::unordered_set<Uuid> staged(pasteBoardIds.begin(), pasteBoardIds.end());
  // Removed and staged nodes need no place in the root order. A spectrum made up only of these may
  // have an empty order without an issue.
  const bool someLive = std::any_of(nodes.begin(), nodes.end(), [&](const ServerNode& n) {
    return !removed.count(n.id) && !staged.count(n.id);
  });
  if (someLive && rootNodeOrder.empty()) {
    issues.push_back(
        clientDirtyDataIssue(QStringLiteral("emptyRootOrder"), QStringLiteral("rootNodeOrder"),
                             QStringLiteral("题谱存在节点但没有根节点顺序，请修复结构后重试。")));
  }
  StructureWalk walk(byId, issues);
  // Roots are tested here so that an unknown one is reported against rootNodeOrder with its own
  // id, and not as a missingNode under childrenIds.
  for (const Uuid& root : rootNodeOrder) {
    if (byId.count(root)) {
      walk.walk(root, std::nullopt);
    } else {
      issues.push_back(
          clientDirtyDataIssue(QStringLiteral("missingRootNode"), QStringLiteral("rootNodeOrder"),
                               QStringLiteral("根节点顺序引用了不存在的节点，请修复结构后重试。"), root));
    }
  }
  for (const ProblemContentNodeRef& ref : refs) {
    if (!ref.dirty) continue;
    issues.push_back(clientDirtyDataIssue(
        QStringLiteral("dirtyProblemNodeRef"), QStringLiteral("problemContentNodeRef"),
        QStringLiteral("存在失效的节点引用，请重新绑定后重试。"), ref.refedNodeId, ref.refParentId));
  }
  for (const SolutionFlow& flow : flows) {
    for (const SolutionFlowNodeRef& ref : flow.refs) {
      // Here the dirty mark is only a suspicion, unlike for the problem references above: the
      // reference is reported only if the recheck fails too. The flag is tested first, so clean
      // references skip the costly part.
      if (!ref.dirty || flowRefStillValid(flow, ref, nodes, byId, mapping)) continue;
      issues.push_back(clientDirtyDataIssue(QStringLiteral("dirtyFlowRef"), QStringLiteral("refs"),
                                            QStringLiteral("Vorlen存在失效子题型引用，请重新绑定后重试。"),
                                            ref.refedNodeId, std::nullopt, flow.id));
    }
  }
  for (const SolutionFlow& flow : flows) {
    if (flow::missingClueEmbedIds(flow).empty()) continue;
    issues.push_back(
        clientDirtyDataIssue(QStringLiteral("missingClueEmbed"), QStringLiteral("solutionFlows"),
                             QStringLiteral("Vorlen里有线索卡片指向已删除的线索，请打开该Vorlen保存后重试。"),
                             std::nullopt, std::nullopt, flow.id));
  }
  for (const ServerNode& node : nodes) {
    // With fewer than two problems it is plain which problem a flow on the node belongs to, so
    // only larger nodes are examined.
    if (node.kind != ServerNodeKind::problem || node.problems.size() < 2) continue;
    const QString nodeId = node.id.text();
    const bool nodeLevelFlow = std::any_of(flows.begin(), flows.end(), [&](const SolutionFlow& f) {
      return f.scopeKind == SolutionFlowScopeKind::problem && f.scopeRefId.trimmed() == nodeId &&
             !f.segments.empty();
    });
    // A flow with segments is scoped to the node's id instead of a problem's, and no problem key
    // can be found for it. One such node is enough to stop the sync, hence the break after the
    // first issue.
    if (nodeLevelFlow && !legacyFlowProblemKey(flows, node)) {
      issues.push_back(
          clientDirtyDataIssue(QStringLiteral("problemFlowFidelityLoss"), QStringLiteral("solutionFlows"),
                               QStringLiteral("同步未成功，本地Vorlen已保留，可稍后再试"), node.id));
      break;
    }
  }
  return issues;
}

// Starts from the changed ids as given, so an id without a node in the list stays in the result.
// One pending problem is enough to add a node, and the rest of its problems are not looked at.
IdSet problemNodeIdsNeedingSync(const IdSet& changedNodeIds, const std::vector<ServerNode>& nodes) {
  IdSet out = changedNodeIds;
  for (const ServerNode& node : nodes) {
    if (isContentless(node.kind)) continue;
    for (const Problem& problem : node.problems) {
      if (!problem.contentId || problem.needUpdate) {
        out.insert(node.id);
        break;
      }
    }
  }
  return out;
}

namespace {

// The one place that decides which problems go up, so the key set and the content list follow the
// same rule. A problem that has a contentId and no needUpdate is skipped, and so is one without an
// identity key.
template <class Visit>
void forProblemsToUpload(const std::vector<ServerNode>& nodes, Visit visit) {
  for (const ServerNode& node : nodes) {
    if (isContentless(node.kind)) continue;
    for (const Problem& problem : node.problems) {
      if (problem.contentId && !problem.needUpdate) continue;
      const std::optional<QString> key = problemIdentityKey(problem);
      if (key) visit(*key, problem);
    }
  }
}

}  // namespace

std::set<QString> problemKeysNeedingUpload(const std::vector<ServerNode>& nodes) {
  std::set<QString> keys;
  forProblemsToUpload(nodes, [&](const QString& key, const Problem&) { keys.insert(key); });
  return keys;
}

std::vector<ProblemContent> newProblemContents(const std::vector<ServerNode>& nodes) {
  std::vector<ProblemContent> out;
  std::set<QString> seen;
  forProblemsToUpload(nodes, [&](const QString& key, const Problem& problem) {
    // Content is tested before the key is marked as seen. A problem without content therefore does
    // not use up its key, and a later one with the same key can still supply the content.
    if (problem.content && seen.insert(key).second) out.push_back(*problem.content);
  });
  return out;
}

ProblemIdMapping problemIdMappingOf(const std::vector<ProblemIdLink>& links) {
  ProblemIdMapping out;
  for (const ProblemIdLink& link : links) {
    const QString key = link.tempId.trimmed();
    if (!key.isEmpty()) out.insert(key, link.problemId);
  }
  return out;
}

// Only flags whose key was in the request are cleared. A problem with needUpdate set but an unsent
// key keeps it and is selected again next time.
void clearSyncedNeedUpdate(std::vector<ServerNode>& nodes, const std::set<QString>& sentKeys) {
  if (sentKeys.empty()) return;
  for (ServerNode& node : nodes) {
    if (isContentless(node.kind)) continue;
    for (Problem& problem : node.problems) {
      const auto key = problemIdentityKey(problem);
      if (problem.needUpdate && key && sentKeys.count(*key)) problem.needUpdate = false;
    }
  }
}

// Turns a temporary problem into a stored one: both id fields take the mapped id and the temporary
// id goes. A second run with the same mapping passes that problem over, as it no longer has a
// tempId.
void applyProblemMapping(std::vector<ServerNode>& nodes, const ProblemIdMapping& mapping) {
  if (mapping.empty()) return;
  for (ServerNode& node : nodes) {
    if (isContentless(node.kind)) continue;
    for (Problem& problem : node.problems) {
      if (!problem.content || !problem.content->tempId) continue;
      const std::optional<Uuid> mapped = lookupMappedProblemId(mapping, *problem.content->tempId);
      if (!mapped) continue;
      problem.content->id = *mapped;
      problem.content->tempId.reset();
      problem.contentId = *mapped;
      problem.needUpdate = false;
    }
  }
}

// Moves problems from an old content id to its new one in a single step. With A to B and B to C in
// the mapping, a problem on A ends on B and not on C.
void applyVersionMapping(std::vector<ServerNode>& nodes, const VersionMapping& mapping) {
  if (mapping.empty()) return;
  for (ServerNode& node : nodes) {
    if (isContentless(node.kind)) continue;
    for (Problem& problem : node.problems) {
      if (!problem.contentId) continue;
      const auto it = mapping.find(*problem.contentId);
      if (it == mapping.end()) continue;
      if (problem.content) {
        problem.content->id = it->second;
        problem.content->tempId.reset();
      }
      // The old id has to be saved before the next line overwrites it. For a mapping of A to B
      // this leaves previousContentId at A and contentId at B.
      problem.previousContentId = problem.contentId;
      problem.contentId = it->second;
      problem.needUpdate = false;
    }
  }
}

// Works on a copy and leaves the given references as they are. A reference that matches neither
// mapping comes back unchanged.
std::vector<ProblemContentNodeRef> remapNodeRefs(const std::vector<ProblemContentNodeRef>& refs,
                                                 const ProblemIdMapping& problemMapping,
                                                 const VersionMapping& versionMapping) {
  if (problemMapping.empty() && versionMapping.empty()) return refs;
  std::vector<ProblemContentNodeRef> out = refs;
  for (ProblemContentNodeRef& ref : out) {
    // The problem mapping is tried first, and the version mapping only if it has no entry, so a
    // reference is rewritten at most once per call.
    if (const Uuid* mapped = problemMapping.find(ref.refParentId.text())) {
      ref.refParentId = *mapped;
    } else if (const auto it = versionMapping.find(ref.refParentId); it != versionMapping.end()) {
      ref.refParentId = it->second;
    }
  }
  return out;
}

// An absent key and an empty map both give nullopt. Otherwise the key goes to
// lookupMappedProblemId exactly as it came.
std::optional<Uuid> lookupByKeyOrTrimmed(const ProblemIdMapping& map, const std::optional<QString>& key) {
  if (!key || map.empty()) return std::nullopt;
  return lookupMappedProblemId(map, *key);
}

}  // namespace vorlen::spectrum
