#include "spectrum/document/problem_keys.h"

#include "spectrum_ops.h"

namespace vorlen::spectrum {

std::optional<QString> problemIdentityKey(const Problem& problem) {
  if (problem.contentId) return QStringLiteral("id-") + problem.contentId->text();
  if (problem.content && problem.content->id) return QStringLiteral("id-") + problem.content->id->text();
  if (problem.content && problem.content->tempId && !problem.content->tempId->isEmpty()) {
    return QStringLiteral("temp-") + *problem.content->tempId;
  }
  return std::nullopt;
}

std::optional<Uuid> lookupMappedProblemId(const ProblemIdMapping& mapping, const QString& key) {
  if (mapping.empty()) return std::nullopt;
  if (const Uuid* found = mapping.find(key)) return *found;
  const QString trimmed = key.trimmed();
  if (trimmed != key) {
    if (const Uuid* found = mapping.find(trimmed)) return *found;
  }
  if (trimmed.isEmpty()) return std::nullopt;
  for (const auto& [k, v] : mapping) {
    if (k.trimmed() == trimmed) return v;
  }
  return std::nullopt;
}

std::optional<QString> tempIdForMappedProblemId(const ProblemIdMapping& mapping, const QString& id) {
  const std::optional<Uuid> uuid = Uuid::parse(id.trimmed());
  if (!uuid) return std::nullopt;
  for (const auto& [k, v] : mapping) {
    if (v == *uuid && !k.trimmed().isEmpty()) return k.trimmed();
  }
  return std::nullopt;
}

std::set<QString> problemKeySet(const Problem& problem) {
  std::set<QString> out;
  auto add = [&](const std::optional<QString>& text) {
    if (text && !text->trimmed().isEmpty()) out.insert(text->trimmed());
  };
  add(problemStableId(problem));
  if (problem.contentId) add(problem.contentId->text());
  if (problem.content) {
    if (problem.content->id) add(problem.content->id->text());
    add(problem.content->tempId);
  }
  return out;
}

QString flowScopeKey(const SolutionFlow& flow) {
  const QString kind = flow.scopeKind == SolutionFlowScopeKind::section ? QStringLiteral("section")
                                                                        : QStringLiteral("problem");
  return kind + QStringLiteral("::") + flow.scopeRefId.trimmed();
}

std::vector<SolutionFlow> mergeSolutionFlowsByScope(const std::vector<SolutionFlow>& first,
                                                    const std::vector<SolutionFlow>& second) {
  std::vector<QString> keys;
  std::vector<SolutionFlow> flows;
  auto indexOf = [&](const QString& key) -> int {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return int(i);
    }
    return -1;
  };
  for (const SolutionFlow& flow : first) {
    const QString key = flowScopeKey(flow);
    const int at = indexOf(key);
    if (at >= 0) {
      flows[size_t(at)] = flow;
    } else {
      keys.push_back(key);
      flows.push_back(flow);
    }
  }
  for (const SolutionFlow& flow : second) {
    const QString key = flowScopeKey(flow);
    const int at = indexOf(key);
    if (at < 0) {
      keys.push_back(key);
      flows.push_back(flow);
      continue;
    }
    // The flow present keeps its identity whichever side brings the steps.
    SolutionFlow& existing = flows[size_t(at)];
    if (flow.segments.size() >= existing.segments.size()) {
      const Uuid keptId = existing.id;
      existing = flow;
      existing.id = keptId;
    }
  }
  return flows;
}

std::vector<SolutionFlow> remapFlowsWithMapping(const std::vector<SolutionFlow>& flows,
                                                const ProblemIdMapping& mapping) {
  if (mapping.empty()) return flows;
  std::vector<SolutionFlow> remapped;
  remapped.reserve(flows.size());
  for (const SolutionFlow& flow : flows) {
    SolutionFlow copy = flow;
    if (copy.scopeKind == SolutionFlowScopeKind::problem) {
      if (const auto mapped = lookupMappedProblemId(mapping, copy.scopeRefId))
        copy.scopeRefId = mapped->text();
    }
    remapped.push_back(std::move(copy));
  }
  return mergeSolutionFlowsByScope({}, remapped);
}

}  // namespace vorlen::spectrum
