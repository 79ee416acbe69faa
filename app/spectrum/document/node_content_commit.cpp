#include "spectrum/document/node_content_commit.h"

#include <algorithm>

#include "richtext/media_record.h"

#include "richtext/embed_conversion.h"
#include "richtext/json_util.h"
#include "spectrum/document/content_refs.h"
#include "spectrum/document/flow_scopes.h"
#include "spectrum/document/mindmap_history.h"
#include "spectrum/document/structure_ops.h"

namespace vorlen::spectrum {

namespace {

std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

bool contains(const std::vector<QString>& texts, const QString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

QString sectionScopeKey(const Uuid& nodeId) {
  SolutionFlow flow;
  flow.scopeKind = SolutionFlowScopeKind::section;
  flow.scopeRefId = nodeId.text();
  return flowScopeKey(flow);
}

std::vector<richtext::MediaRecord> mediaRecordsOf(const std::vector<CosIndex>& indexes) {
  std::vector<richtext::MediaRecord> records;
  records.reserve(indexes.size());
  for (const CosIndex& index : indexes)
    records.push_back({index.stringUuidKey, index.stringUrl, index.contentType});
  return records;
}

// A question's raw identity (content id, else the content's id, else its trimmed temporary id) and its
// content id (the content's id, else contentId).
std::optional<QString> rawIdentityOf(const Problem& problem) {
  if (problem.contentId) return problem.contentId->text();
  if (problem.content && problem.content->id) return problem.content->id->text();
  if (problem.content) return trimmedNonEmpty(problem.content->tempId);
  return std::nullopt;
}

// The node put into the document: in place of the node of its id (else appended), changed, its content
// references refreshed.
MindmapDocumentPatch nodeEntryPatch(const MindmapDocument& document, const ServerNode& node) {
  MindmapDocumentPatch patch;
  patch.nodes = upsertNodeById(document.nodes, shareNode(node));
  IdSet changed = document.changedNodeIds;
  changed.insert(node.id);
  patch.changedNodeIds = std::move(changed);
  patch.problemContentNodeRefs = refreshProblemContentNodeRefs(document.problemContentNodeRefs, node);
  return patch;
}

}  // namespace

std::optional<ProblemContentKeys> resolveProblemContent(const Problem& problem,
                                                        const ProblemIdMapping& mapping) {
  std::optional<QString> id;
  if (problem.contentId) {
    id = problem.contentId->text();
  } else if (problem.content && problem.content->id) {
    id = problem.content->id->text();
  }
  const std::optional<QString> temp =
      problem.content && problem.content->tempId && !problem.content->tempId->isEmpty()
          ? problem.content->tempId
          : std::nullopt;
  if (!id && temp) {
    if (const std::optional<Uuid> mapped = lookupMappedProblemId(mapping, *temp)) id = mapped->text();
  }
  const QString key = id ? *id : temp.value_or(QString());
  if (key.trimmed().isEmpty()) return std::nullopt;
  ProblemContentKeys keys{key, temp, {}};
  auto alias = [&](const std::optional<QString>& text) {
    const std::optional<QString> trimmed = trimmedNonEmpty(text);
    if (trimmed && *trimmed != key && !contains(keys.aliases, *trimmed)) keys.aliases.push_back(*trimmed);
  };
  alias(temp);
  if (id) alias(tempIdForMappedProblemId(mapping, *id));
  return keys;
}

std::vector<QString> nonEmptyTexts(const ProblemContentKeys& keys) {
  std::vector<QString> texts;
  auto add = [&](const std::optional<QString>& text) {
    if (const std::optional<QString> trimmed = trimmedNonEmpty(text)) texts.push_back(*trimmed);
  };
  add(keys.key);
  add(keys.tempId);
  for (const QString& alias : keys.aliases) add(alias);
  return texts;
}

std::vector<SolutionFlow> flowsExcludingProblemScopes(const std::vector<SolutionFlow>& flows,
                                                      const std::vector<QString>& texts) {
  std::vector<QString> wanted;
  for (const QString& text : texts) {
    if (!text.trimmed().isEmpty()) wanted.push_back(text.trimmed());
  }
  if (wanted.empty()) return flows;
  std::vector<SolutionFlow> kept;
  for (const SolutionFlow& flow : flows) {
    if (flow.scopeKind == SolutionFlowScopeKind::problem && contains(wanted, flow.scopeRefId.trimmed()))
      continue;
    kept.push_back(flow);
  }
  return kept;
}

std::vector<SolutionFlow> mergeFlowDrafts(const std::vector<SolutionFlow>& documentFlows,
                                          const std::vector<SolutionFlow>& drafts,
                                          const std::vector<QString>& ownScopeKeys) {
  // The segment rule among drafts of one scope.
  std::vector<SolutionFlow> chosen;
  for (const SolutionFlow& draft : drafts) chosen = mergeSolutionFlowsByScope(chosen, {draft});
  std::vector<SolutionFlow> result = documentFlows;
  std::vector<SolutionFlow> others;
  for (const SolutionFlow& draft : chosen) {
    const QString key = flowScopeKey(draft);
    if (!contains(ownScopeKeys, key)) {
      others.push_back(draft);
      continue;
    }
    const auto stored = std::find_if(result.begin(), result.end(),
                                     [&](const SolutionFlow& f) { return flowScopeKey(f) == key; });
    if (stored == result.end()) {
      result.push_back(draft);
      continue;
    }
    const Uuid keptId = stored->id;
    *stored = draft;
    stored->id = keptId;
    // Any further stored flow of that scope is an older copy of it.
    result.erase(std::remove_if(stored + 1, result.end(),
                                [&](const SolutionFlow& f) { return flowScopeKey(f) == key; }),
                 result.end());
  }
  if (others.empty()) return result;
  return mergeSolutionFlowsByScope(result, others);
}

std::vector<SolutionFlow> mergeEditedFlows(const std::vector<SolutionFlow>& documentFlows,
                                           const std::vector<SolutionFlow>& editedFlows,
                                           const ProblemIdMapping& mapping,
                                           const std::vector<Problem>& problems,
                                           const std::optional<Uuid>& ownNodeId) {
  std::vector<SolutionFlow> result = documentFlows;
  std::vector<QString> matched;
  for (const Problem& problem : problems) {
    const std::optional<ProblemContentKeys> keys = resolveProblemContent(problem, mapping);
    if (!keys) continue;
    const std::vector<QString> texts = nonEmptyTexts(*keys);
    const SolutionFlow* best = nullptr;
    for (const SolutionFlow& flow : editedFlows) {
      if (flow.scopeKind != SolutionFlowScopeKind::problem || !contains(texts, flow.scopeRefId.trimmed()))
        continue;
      matched.push_back(flowScopeKey(flow));
      if (!best || flow.segments.size() >= best->segments.size()) best = &flow;
    }
    if (!best) continue;
    SolutionFlow filed = *best;
    filed.scopeRefId = keys->key;
    result = flowsExcludingProblemScopes(result, texts);
    result.push_back(std::move(filed));
  }
  std::vector<SolutionFlow> rest;
  for (const SolutionFlow& flow : editedFlows) {
    if (flow.scopeKind != SolutionFlowScopeKind::problem || !contains(matched, flowScopeKey(flow)))
      rest.push_back(flow);
  }
  if (rest.empty()) return result;
  std::vector<QString> own;
  if (ownNodeId) own.push_back(sectionScopeKey(*ownNodeId));
  return mergeFlowDrafts(result, rest, own);
}

std::vector<SolutionFlow> rebindFlowsToNode(const std::vector<SolutionFlow>& flows, const ServerNode& node) {
  struct Bound {
    QString contentId;
    std::vector<CosIndex> media;
  };
  std::vector<std::pair<QString, Bound>> byIdentity;
  for (const Problem& problem : node.problems) {
    const std::optional<QString> raw = rawIdentityOf(problem);
    std::optional<QString> contentId;
    if (problem.content && problem.content->id) {
      contentId = problem.content->id->text();
    } else if (problem.contentId) {
      contentId = problem.contentId->text();
    }
    if (!raw || !contentId) continue;
    byIdentity.emplace_back(raw->trimmed(), Bound{*contentId, problem.content ? problem.content->cosIndexes
                                                                              : std::vector<CosIndex>{}});
  }
  const QString nodeId = node.id.text();
  std::vector<SolutionFlow> out;
  out.reserve(flows.size());
  for (const SolutionFlow& flow : flows) {
    if (flow.scopeKind == SolutionFlowScopeKind::section && flow.scopeRefId == nodeId) {
      out.push_back(
          rewriteFlowMedia(flow, node.introBodyCosIndexes.value_or(std::vector<CosIndex>{}), nodeId));
      continue;
    }
    if (flow.scopeKind == SolutionFlowScopeKind::problem) {
      const QString ref = flow.scopeRefId.trimmed();
      const auto bound =
          std::find_if(byIdentity.begin(), byIdentity.end(), [&](const auto& e) { return e.first == ref; });
      if (bound != byIdentity.end()) {
        out.push_back(rewriteFlowMedia(flow, bound->second.media, bound->second.contentId));
        continue;
      }
    }
    out.push_back(flow);
  }
  return out;
}

SolutionFlow rewriteFlowMedia(const SolutionFlow& flow, const std::vector<CosIndex>& mediaIndex,
                              const QString& scopeId) {
  SolutionFlow out = flow;
  forEachFlowRichText(out, [&](std::optional<QString>& field) {
    if (field) field = normalizeDeltaMedia(*field, mediaIndex, scopeId);
  });
  return out;
}

QString normalizeDeltaMedia(const QString& text, const std::vector<CosIndex>& mediaIndex,
                            const QString& scopeId) {
  if (text.trimmed().isEmpty()) return text;
  try {
    std::optional<Json> decoded = richtext::decodeJson(text);
    if (!decoded) return text;
    Json* ops = nullptr;
    const bool wrapped = decoded->is_object();
    if (decoded->is_array()) {
      ops = &*decoded;
    } else if (wrapped && decoded->contains("ops") && (*decoded)["ops"].is_array()) {
      ops = &(*decoded)["ops"];
    } else {
      return text;
    }
    if (ops->empty()) return text;
    Json changed = *ops;
    if (!richtext::normalizeMediaEmbeds(changed, mediaRecordsOf(mediaIndex), scopeId) || changed == *ops)
      return text;
    if (!wrapped) return richtext::compactJsonText(changed);
    Json out = Json::object();
    out["ops"] = std::move(changed);
    return richtext::compactJsonText(out);
  } catch (...) {
    return text;
  }
}

bool sameFlowSet(const std::vector<SolutionFlow>& a, const std::vector<SolutionFlow>& b) {
  if (a.size() != b.size()) return false;
  auto texts = [](const std::vector<SolutionFlow>& flows) {
    std::vector<std::string> out;
    out.reserve(flows.size());
    for (const SolutionFlow& flow : flows) out.push_back(richtext::compactJson(flow.toJson()));
    std::sort(out.begin(), out.end());
    return out;
  };
  return texts(a) == texts(b);
}

MindmapDocumentPatch commitNodeContentPatch(const EditMindmapState& state, const ServerNode& node,
                                            bool confirmPending, const std::vector<SolutionFlow>& flows,
                                            const ProblemIdMapping& mapping) {
  const MindmapDocument& document = *state.document;
  ServerNode committed = node;
  if (const ServerNode* current = document.nodeById(node.id)) committed.childrenIds = current->childrenIds;
  MindmapDocumentPatch patch = nodeEntryPatch(document, committed);
  if (!flows.empty()) {
    patch.solutionFlows = mergeEditedFlows(document.solutionFlows, rebindFlowsToNode(flows, committed),
                                           mapping, node.problems, node.id);
  }
  return withCommitIntent(commitIntentOf(confirmPending, document.pendingNodeIds, node.id),
                          document.pendingNodeIds, false, std::move(patch), node.id);
}

MindmapDocumentPatch replaceNodePatch(const EditMindmapState& state, const ServerNode& node,
                                      const std::optional<std::vector<SolutionFlow>>& flows) {
  const MindmapDocument& document = *state.document;
  MindmapDocumentPatch patch = nodeEntryPatch(document, node);
  if (flows && !flows->empty())
    patch.solutionFlows = mergeSolutionFlowsByScope(document.solutionFlows, *flows);
  return patch;
}

MindmapDocumentPatch restoreNodeFromSnapshotPatch(const EditMindmapState& state, const ServerNode& snapshot) {
  const MindmapDocument& document = *state.document;
  const ServerNode* old = document.nodeById(snapshot.id);
  ServerNode restored = snapshot;
  if (old) restored.childrenIds = old->childrenIds;
  MindmapDocumentPatch patch = nodeEntryPatch(document, restored);
  IdSet used;
  for (const NodePtr& node : *patch.nodes) {
    for (const Problem& problem : node->problems) {
      if (problem.contentId) used.insert(*problem.contentId);
    }
  }
  IdList removed;
  for (const Uuid& id : document.removedProblemContentIds) {
    if (!used.count(id)) removed.push_back(id);
  }
  if (old) {
    for (const Problem& problem : old->problems) {
      if (problem.contentId && !used.count(*problem.contentId) && !containsId(removed, *problem.contentId))
        removed.push_back(*problem.contentId);
    }
  }
  patch.removedProblemContentIds = std::move(removed);
  return withCommitIntent(commitIntentOf(false, document.pendingNodeIds, snapshot.id),
                          document.pendingNodeIds, false, std::move(patch), snapshot.id);
}

std::optional<MindmapDocumentPatch> applyFlowDraftsPatch(const EditMindmapState& state,
                                                         const std::vector<SolutionFlow>& flows,
                                                         const Uuid& nodeId) {
  std::vector<SolutionFlow> kept;
  for (const SolutionFlow& flow : flows) {
    if (!flow.scopeRefId.trimmed().isEmpty()) kept.push_back(flow);
  }
  if (kept.empty()) return std::nullopt;
  const MindmapDocument& document = *state.document;
  std::vector<SolutionFlow> merged = mergeFlowDrafts(document.solutionFlows, kept, {sectionScopeKey(nodeId)});
  if (sameFlowSet(document.solutionFlows, merged)) return std::nullopt;
  MindmapDocumentPatch patch;
  patch.solutionFlows = std::move(merged);
  IdSet changed = document.changedNodeIds;
  changed.insert(nodeId);
  patch.changedNodeIds = std::move(changed);
  return patch;
}

}  // namespace vorlen::spectrum
