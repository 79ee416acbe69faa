#include "spectrum/document/content_refs.h"

#include <set>

#include "runtime/json.h"

namespace vorlen::spectrum {

namespace {

std::optional<Json> tryParse(const QString& text) {
  try {
    return parseJson(text.toUtf8());
  } catch (...) {
    return std::nullopt;
  }
}

// The operations of a Delta text that reads as a list of operation maps.
std::optional<Json> operationsOf(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  std::optional<Json> list = tryParse(*text);
  if (!list || !list->is_array()) return std::nullopt;
  for (const Json& op : *list) {
    if (!op.is_object()) return std::nullopt;
  }
  return list;
}

void collect(const Json& operations, const Uuid& contentId, std::vector<ProblemContentNodeRef>& out) {
  for (const Json& op : operations) {
    if (const std::optional<Uuid> refed = nodeIdOfNodesEmbed(op)) {
      out.push_back(ProblemContentNodeRef{
          .id = Uuid::generate(), .refParentId = contentId, .refedNodeId = *refed, .dirty = false});
    }
  }
}

}  // namespace

std::optional<Uuid> problemContentIdOf(const Problem& problem) {
  if (problem.contentId) return problem.contentId;
  if (problem.content && problem.content->id) return problem.content->id;
  if (problem.content && problem.content->tempId) return Uuid::parse(problem.content->tempId->trimmed());
  return std::nullopt;
}

std::optional<Uuid> nodeIdOfNodesEmbed(const Json& operation) {
  try {
    const auto insert = operation.find("insert");
    if (insert == operation.end() || !insert->is_object()) return std::nullopt;
    const auto custom = insert->find("custom");
    if (custom == insert->end()) return std::nullopt;
    Json payload = *custom;
    if (payload.is_string()) {
      std::optional<Json> decoded = tryParse(toQString(payload.get<std::string>()));
      if (!decoded) return std::nullopt;
      payload = std::move(*decoded);
    }
    if (!payload.is_object()) return std::nullopt;
    const auto nodes = payload.find("nodes");
    if (nodes == payload.end() || !nodes->is_string()) return std::nullopt;
    const std::optional<Json> nodeMap = tryParse(toQString(nodes->get<std::string>()));
    if (!nodeMap || !nodeMap->is_object()) return std::nullopt;
    const auto id = nodeMap->find("id");
    if (id == nodeMap->end() || !id->is_string()) return std::nullopt;
    return Uuid::parse(toQString(id->get<std::string>()).toLower());
  } catch (...) {
    return std::nullopt;
  }
}

std::vector<ProblemContentNodeRef> extractProblemContentNodeRefs(const ServerNode& node) {
  std::vector<ProblemContentNodeRef> out;
  for (const Problem& problem : node.problems) {
    if (!problem.content) continue;
    const std::optional<Uuid> contentId = problemContentIdOf(problem);
    if (!contentId) continue;
    if (const auto ops = operationsOf(problem.content->content)) collect(*ops, *contentId, out);
    if (const auto ops = operationsOf(problem.content->answer)) collect(*ops, *contentId, out);
  }
  return out;
}

std::vector<ProblemContentNodeRef> refreshProblemContentNodeRefs(
    const std::vector<ProblemContentNodeRef>& references, const ServerNode& node) {
  std::set<Uuid> own;
  for (const Problem& problem : node.problems) {
    if (const auto id = problemContentIdOf(problem)) own.insert(*id);
  }
  std::vector<ProblemContentNodeRef> out;
  for (const ProblemContentNodeRef& ref : references) {
    if (!own.count(ref.refParentId)) out.push_back(ref);
  }
  for (ProblemContentNodeRef& ref : extractProblemContentNodeRefs(node)) out.push_back(std::move(ref));
  return out;
}

std::optional<ProblemContentLocation> findProblemContentLocation(const MindMapIndex& index,
                                                                 const Uuid& problemContentId) {
  const std::optional<Uuid> nodeId = index.nodeIdByContentId(problemContentId);
  if (!nodeId) return std::nullopt;
  const NodePtr node = index.nodePtrById(*nodeId);
  if (!node) return std::nullopt;
  for (size_t i = 0; i < node->problems.size(); ++i) {
    const Problem& problem = node->problems[i];
    if (problem.contentId == problemContentId ||
        (problem.content && problem.content->id == problemContentId)) {
      return ProblemContentLocation{node, int(i)};
    }
  }
  return std::nullopt;
}

}  // namespace vorlen::spectrum
