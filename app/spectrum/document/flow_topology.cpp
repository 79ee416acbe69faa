#include "spectrum/document/flow_topology.h"

#include <unordered_set>

#include "runtime/json.h"
#include "spectrum/document/problem_keys.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

bool sameEditSpectrumContent(const EditSpectrum& a, const EditSpectrum& b) {
  return dumpJson(a.toJson()) == dumpJson(b.toJson());
}

std::vector<SolutionFlow> flowsOf(const Spectrum& spectrum) {
  if (spectrum.problemPaths) return *spectrum.problemPaths;
  if (spectrum.solutionFlows) return *spectrum.solutionFlows;
  return {};
}

bool detectProblemPathShadowing(const Spectrum& spectrum) {
  return spectrum.problemPaths && spectrum.problemPaths->empty() && spectrum.solutionFlows &&
         !spectrum.solutionFlows->empty();
}

namespace {

std::optional<EditSpectrum> repaired(const EditSpectrum& editSpectrum) {
  if (!editSpectrum.spectrum || !detectProblemPathShadowing(*editSpectrum.spectrum)) return std::nullopt;
  EditSpectrum copy = editSpectrum;
  *copy.spectrum = withProblemPaths(*editSpectrum.spectrum, *editSpectrum.spectrum->solutionFlows);
  return copy;
}

bool isStemAnalysis(const SolutionSegment& segment) {
  return segment.type == SolutionSegmentType::logical && segment.stepKey &&
         segment.stepKey->startsWith(QStringLiteral("stem-analysis:"));
}

}  // namespace

std::optional<WorkingCopy> repairProblemPathShadowing(const WorkingCopy& copy) {
  std::optional<EditSpectrum> fixed = repaired(copy.editSpectrum);
  if (!fixed) return std::nullopt;
  WorkingCopy out{.editSpectrum = std::move(*fixed),
                  .remoteBaseline = copy.remoteBaseline,
                  .pendingNodeIds = copy.pendingNodeIds};
  if (out.remoteBaseline) {
    if (std::optional<EditSpectrum> baseline = repaired(*out.remoteBaseline))
      out.remoteBaseline = std::move(baseline);
  }
  return out;
}

std::optional<Uuid> findStemHeadSegment(const SolutionFlow& flow) {
  std::unordered_set<Uuid> segments;
  for (const SolutionSegment& s : flow.segments) segments.insert(s.id);
  std::unordered_set<Uuid> pointedTo;
  for (const SolutionSegmentEdge& e : flow.edges) {
    if (segments.count(e.fromSegmentId) && segments.count(e.toSegmentId)) pointedTo.insert(e.toSegmentId);
  }
  std::optional<Uuid> head;
  for (const SolutionSegment& s : flow.segments) {
    if (pointedTo.count(s.id)) continue;
    if (head) return std::nullopt;
    head = s.id;
  }
  return head;
}

std::optional<QString> diagnoseEditTopology(const EditSpectrum& editSpectrum) {
  if (!editSpectrum.spectrum) return std::nullopt;
  if (detectProblemPathShadowing(*editSpectrum.spectrum)) {
    return QStringLiteral("problem-paths-empty-shadowing-solution-flows");
  }
  for (const SolutionFlow& flow : flowsOf(*editSpectrum.spectrum)) {
    if (flow.scopeKind == SolutionFlowScopeKind::problem && !flow.segments.empty()) {
      const std::optional<Uuid> head = findStemHeadSegment(flow);
      const SolutionSegment* headSegment = nullptr;
      for (const SolutionSegment& s : flow.segments) {
        if (head && s.id == *head) headSegment = &s;
      }
      if (!headSegment || !isStemAnalysis(*headSegment)) {
        return QStringLiteral("problem-flow-missing-stem-head:") + flow.id.text();
      }
    }
    if (flow.segments.size() > 1 && flow.edges.empty()) {
      return QStringLiteral("legacy-topology-no-edges:") + flow.id.text();
    }
  }
  return std::nullopt;
}

std::optional<QString> legacyFlowProblemKey(const std::vector<SolutionFlow>& flows, const ServerNode& node) {
  if (node.kind != ServerNodeKind::problem) return std::nullopt;
  std::vector<const Problem*> keyed;
  for (const Problem& problem : node.problems) {
    const auto id = problemStableId(problem);
    if (id && !id->trimmed().isEmpty()) keyed.push_back(&problem);
  }
  if (keyed.empty()) return std::nullopt;
  if (keyed.size() == 1) return problemStableId(*keyed.front())->trimmed();
  const QString nodeId = node.id.text();
  std::vector<const Problem*> withoutFlow;
  for (const Problem* problem : keyed) {
    const std::set<QString> keys = problemKeySet(*problem);
    bool hasFlow = false;
    for (const SolutionFlow& flow : flows) {
      const QString ref = flow.scopeRefId.trimmed();
      if (flow.scopeKind == SolutionFlowScopeKind::problem && ref != nodeId && keys.count(ref))
        hasFlow = true;
    }
    if (!hasFlow) withoutFlow.push_back(problem);
  }
  if (withoutFlow.size() == 1) return problemStableId(*withoutFlow.front())->trimmed();
  return std::nullopt;
}

namespace {

template <class Nodes, class Get>
std::vector<SolutionFlow> reconcile(const std::vector<SolutionFlow>& flows, const Nodes& nodes, Get get) {
  std::vector<SolutionFlow> work = flows;
  std::vector<bool> dropped(work.size(), false);
  std::vector<bool> repointed(work.size(), false);
  bool changed = false;
  for (const auto& item : nodes) {
    const ServerNode& node = get(item);
    if (node.kind != ServerNodeKind::problem) continue;
    const std::optional<QString> legacy = legacyFlowProblemKey(flows, node);
    const QString nodeId = node.id.text();
    for (const Problem& problem : node.problems) {
      const auto stable = problemStableId(problem);
      if (!stable || stable->trimmed().isEmpty()) continue;
      const QString key = stable->trimmed();
      const std::set<QString> keys = problemKeySet(problem);
      std::vector<size_t> candidates;
      for (size_t i = 0; i < work.size(); ++i) {
        if (dropped[i] || repointed[i] || work[i].scopeKind != SolutionFlowScopeKind::problem) continue;
        const QString ref = work[i].scopeRefId.trimmed();
        if (keys.count(ref) || (legacy && *legacy == key && ref == nodeId)) candidates.push_back(i);
      }
      if (candidates.empty()) continue;
      size_t best = candidates.front();
      for (size_t i : candidates) {
        if (work[i].segments.size() > work[best].segments.size()) best = i;
      }
      for (size_t i : candidates) {
        if (i != best) {
          dropped[i] = true;
          changed = true;
        }
      }
      if (work[best].scopeRefId.trimmed() != key) {
        work[best].scopeRefId = key;
        repointed[best] = true;
        changed = true;
      }
    }
  }
  if (!changed) return flows;
  std::vector<SolutionFlow> out;
  for (size_t i = 0; i < work.size(); ++i) {
    if (!dropped[i]) out.push_back(std::move(work[i]));
  }
  return out;
}

}  // namespace

std::vector<SolutionFlow> reconcileProblemFlows(const std::vector<SolutionFlow>& flows,
                                                const std::vector<ServerNode>& nodes) {
  return reconcile(flows, nodes, [](const ServerNode& n) -> const ServerNode& { return n; });
}

std::vector<SolutionFlow> reconcileProblemFlows(const std::vector<SolutionFlow>& flows,
                                                const NodeList& nodes) {
  return reconcile(flows, nodes, [](const NodePtr& n) -> const ServerNode& { return *n; });
}

}  // namespace vorlen::spectrum
