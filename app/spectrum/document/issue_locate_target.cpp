/*
 * Turns the references of a moderation issue or a violation marker into a node and, where
 * possible, a question's position in it. An issue target is tried by question content id, then by
 * scope ref, then by node id, and the first hit ends the search. A marker relies on its node id if
 * it has one and on its content id otherwise. The entry points that take an editor state catch a
 * failing index and report nothing located.
 */
#include "spectrum/document/issue_locate_target.h"

#include <algorithm>

#include "richtext/plain_text.h"

namespace vorlen::spectrum {

namespace {

bool hasContentId(const Problem& problem, const Uuid& id) {
  return problem.contentId == id || (problem.content && problem.content->id == id);
}

// contentId, else the content's id, else its trimmed temporary id.
std::optional<QString> rawProblemId(const Problem& problem) {
  if (problem.contentId) return problem.contentId->text();
  if (problem.content) {
    if (problem.content->id) return problem.content->id->text();
    if (problem.content->tempId && !problem.content->tempId->trimmed().isEmpty())
      return problem.content->tempId->trimmed();
  }
  return std::nullopt;
}

std::optional<int> firstProblemWithContent(const ServerNode& node, const Uuid& id) {
  for (size_t i = 0; i < node.problems.size(); ++i) {
    if (hasContentId(node.problems[i], id)) return int(i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ResolvedLocateTarget> resolveLocateTargetInIndex(const MindMapIndex& index,
                                                               const NodeLookup& lookup,
                                                               const NodeList& nodes,
                                                               const ModerationIssueLocateTarget& target) {
  // Prefers the node the lookup knows under the same id over the one found in the index or list,
  // and falls back to the found one when the lookup is empty or has no such node.
  const auto through = [&](const ServerNode* found) -> const ServerNode* {
    if (!found) return nullptr;
    const ServerNode* live = lookup ? lookup(found->id) : nullptr;
    return live ? live : found;
  };
  ResolvedLocateTarget result;
  if (target.problemContentId) {
    if (const auto location = findProblemContentLocation(index, *target.problemContentId)) {
      result.node = through(location->node.get());
      result.problemIndex = location->problemIndex;
    }
  }
  // A missing or blank ref ends up empty, which skips the scan below.
  const QString scopeRef = target.scopeRefId ? target.scopeRefId->trimmed() : QString();
  if (!result.node && target.scopeKind && !scopeRef.isEmpty()) {
    for (const NodePtr& node : nodes) {
      // A section ref names a node by its id and yields no question position; for other scope
      // kinds the ref is matched against the questions' ids.
      if (*target.scopeKind == SolutionFlowScopeKind::section) {
        if (node->id.text() != scopeRef) continue;
        result.node = through(node.get());
        break;
      }
      for (size_t i = 0; i < node->problems.size(); ++i) {
        // Only the highest-ranking id of a question is compared: one with a contentId is not found
        // by its temporary id. A question without any id never matches.
        if (rawProblemId(node->problems[i]) != scopeRef) continue;
        result.node = through(node.get());
        result.problemIndex = int(i);
        break;
      }
      // The break above leaves only the question loop; this one ends the node scan, so the first
      // match wins.
      if (result.node) break;
    }
  }
  // The last resort gives a node without a question position.
  if (!result.node && target.nodeId && lookup) result.node = lookup(*target.nodeId);
  if (!result.node) return std::nullopt;
  return result;
}

std::optional<ResolvedLocateTarget> resolveLocateTarget(const EditMindmapState& state,
                                                        const ModerationIssueLocateTarget& target) {
  try {
    // The index is fetched inside the try, so a failure to build it is caught as well.
    return resolveLocateTargetInIndex(
        state.index(), [&state](const Uuid& id) { return state.nodeById(id); }, state.document->nodes,
        target);
  } catch (...) {
    // A document whose index cannot be built locates nothing.
    return std::nullopt;
  }
}

std::optional<int> clampedProblemIndex(const ServerNode& node, std::optional<int> index) {
  if (!index) return std::nullopt;
  // Handled apart because clamping to an upper bound of -1 is undefined. With three questions, 7
  // becomes 2 and -1 becomes 0; for an empty node the 0 is no valid position, so callers still
  // check before indexing.
  if (node.problems.empty()) return 0;
  return std::clamp(*index, 0, int(node.problems.size()) - 1);
}

QString nodeDisplayName(const ServerNode& node) {
  QString text = richtext::deltaPlainTextWithPlaceholders(node.title);
  // Line breaks become blanks before the trim, so a title of nothing but breaks gets the
  // placeholder name.
  text.replace(u'\n', u' ');
  text = text.trimmed();
  return text.isEmpty() ? QStringLiteral("未命名节点") : text;
}

MarkerLocation locateViolationMarker(const EditMindmapState& state, const ViolationMarker& marker) {
  MarkerLocation location;
  // A given node id is final: it is reported even if the state has no such node, and the content
  // id is then searched in that node alone, never across the document.
  if (marker.nodeId) {
    location.nodeId = marker.nodeId;
    if (const ServerNode* node = state.nodeById(*marker.nodeId)) {
      location.nodeName = nodeDisplayName(*node);
      if (marker.problemContentId)
        location.problemIndex = firstProblemWithContent(*node, *marker.problemContentId);
    }
    return location;
  }
  if (!marker.problemContentId) return location;
  try {
    if (const auto found = findProblemContentLocation(state.index(), *marker.problemContentId)) {
      location.nodeId = found->node->id;
      location.nodeName = nodeDisplayName(*found->node);
      location.problemIndex = found->problemIndex;
    }
  } catch (...) {
    // A broken index locates nothing.
  }
  return location;
}

}  // namespace vorlen::spectrum
