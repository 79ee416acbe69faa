/*
 * Chooses, checks and repairs the solution flows of a spectrum. A problemPaths list wins as soon
 * as it is present, even when empty, and that rule is why an empty one can hide solutionFlows and
 * why the shadowing check exists. Reconciling matches question flows to the questions of the nodes
 * through an index from trimmed scope ref to list positions, then drops surplus flows and refiles
 * the kept one. The two public overloads differ only in how they reach a node, and the legacy key
 * lookup uses the same key choice as the reconciling.
 */
#include "spectrum/document/flow_topology.h"

#include <QHash>
#include <algorithm>
#include <unordered_set>

#include "runtime/json.h"
#include "runtime/protocol_text.h"
#include "spectrum/document/problem_keys.h"
#include "spectrum_ops.h"

namespace vorlen::spectrum {

bool sameEditSpectrumContent(const EditSpectrum& a, const EditSpectrum& b) {
  // Equal records write the same text (the comparison is cheap where the copies share their texts);
  // unequal ones are compared by their text, as values such as NaN differ without differing there.
  return a == b || writeJsonText(a) == writeJsonText(b);
}

std::vector<SolutionFlow> flowsOf(const Spectrum& spectrum) {
  // Presence decides, not content: an empty problemPaths is returned as it is even if
  // solutionFlows holds three flows.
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
  // The new lists are built from the original, so the assignment never reads the copy it is
  // writing to.
  EditSpectrum copy = editSpectrum;
  *copy.spectrum = withProblemPaths(*editSpectrum.spectrum, *editSpectrum.spectrum->solutionFlows);
  return copy;
}

bool isStemAnalysis(const SolutionSegment& segment) {
  return segment.type == SolutionSegmentType::logical && segment.stepKey &&
         segment.stepKey->startsWith(QStringLiteral("stem-analysis:"));
}

}  // namespace

// The edit spectrum decides whether there is a repair at all; the baseline is looked at only after
// that one was fixed, and stays as copied when it hides nothing itself.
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

// For segments A, B, C with edges A to B and B to C, B and C are pointed to and A is the head.
// Without the second edge A and C are both free, so there is none; in a full cycle no segment is
// free, so there is none either.
std::optional<Uuid> findStemHeadSegment(const SolutionFlow& flow) {
  std::unordered_set<Uuid> segments;
  for (const SolutionSegment& s : flow.segments) segments.insert(s.id);
  std::unordered_set<Uuid> pointedTo;
  for (const SolutionSegmentEdge& e : flow.edges) {
    // An edge with an end outside the flow does not count, so a leftover edge from a removed
    // segment cannot disqualify the head.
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
  // This has to come before the loop: flowsOf would return the empty problemPaths here and the
  // loop would have nothing to report.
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
      // Two or more segments without edges have no single head, so a question flow of that shape
      // is reported here, and the edge check below speaks only for flows of other scope kinds.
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

namespace {

// The question flows by their trimmed scope key, in their order: each question finds its flows at once
// instead of a scan of every flow (which made opening a large spectrum quadratic).
class ProblemFlowIndex {
 public:
  // Stores positions rather than flows, in ascending order per key. They mean something only for
  // the list given here or a copy in the same order.
  explicit ProblemFlowIndex(const std::vector<SolutionFlow>& flows) {
    for (size_t i = 0; i < flows.size(); ++i) {
      if (flows[i].scopeKind == SolutionFlowScopeKind::problem)
        byRef_[flows[i].scopeRefId.trimmed()].push_back(i);
    }
  }
  // The ref is looked up as given while the keys are trimmed, so callers pass trimmed text. The
  // pointer leads into the table and is valid as long as the index lives.
  const std::vector<size_t>* find(const QString& ref) const {
    const auto it = byRef_.constFind(ref);
    return it == byRef_.constEnd() ? nullptr : &*it;
  }

 private:
  QHash<QString, std::vector<size_t>> byRef_;
};

// A single question with a usable id takes the node-level flow outright. Among several, it goes to
// the one question that has no flow of its own: if Q1 has one and Q2 has none, the answer is Q2;
// if both or neither have one, the choice is open and the result is none.
std::optional<QString> legacyKeyOf(const ProblemFlowIndex& index, const ServerNode& node) {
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
    // A flow under the node's id is the very one to be assigned, so it does not count as a
    // question's own.
    const bool hasFlow = std::any_of(keys.begin(), keys.end(),
                                     [&](const QString& key) { return key != nodeId && index.find(key); });
    if (!hasFlow) withoutFlow.push_back(problem);
  }
  if (withoutFlow.size() == 1) return problemStableId(*withoutFlow.front())->trimmed();
  return std::nullopt;
}

}  // namespace

std::optional<QString> legacyFlowProblemKey(const std::vector<SolutionFlow>& flows, const ServerNode& node) {
  if (node.kind != ServerNodeKind::problem) return std::nullopt;
  return legacyKeyOf(ProblemFlowIndex(flows), node);
}

namespace {

template <class Nodes, class Get>
std::vector<SolutionFlow> reconcile(const std::vector<SolutionFlow>& flows, const Nodes& nodes, Get get) {
  std::vector<SolutionFlow> work = flows;
  // Flows are only marked during the walk and removed at the end, which keeps the index positions
  // valid for work throughout.
  std::vector<bool> dropped(work.size(), false);
  std::vector<bool> repointed(work.size(), false);
  bool changed = false;
  // Built over the flows as given: a flow repointed below is never a candidate again.
  const ProblemFlowIndex index(flows);
  for (const auto& item : nodes) {
    const ServerNode& node = get(item);
    if (node.kind != ServerNodeKind::problem) continue;
    const std::optional<QString> legacy = legacyKeyOf(index, node);
    const QString nodeId = node.id.text();
    for (const Problem& problem : node.problems) {
      const auto stable = problemStableId(problem);
      if (!stable || stable->trimmed().isEmpty()) continue;
      const QString key = stable->trimmed();
      std::vector<size_t> candidates;
      auto take = [&](const QString& ref) {
        if (const std::vector<size_t>* found = index.find(ref)) {
          for (size_t i : *found) {
            // A flow that was refiled for one question is out of reach for later ones, although
            // the index still lists it under its old ref.
            if (!dropped[i] && !repointed[i]) candidates.push_back(i);
          }
        }
      };
      for (const QString& ref : problemKeySet(problem)) take(ref);
      // Only the question chosen by legacyKeyOf may claim flows filed under the node's id.
      if (legacy && *legacy == key) take(nodeId);
      if (candidates.empty()) continue;
      // In the flows' order, each once, as a scan of them would find them.
      std::sort(candidates.begin(), candidates.end());
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
      size_t best = candidates.front();
      for (size_t i : candidates) {
        // The strict comparison lets the earliest flow win a tie: with 2, 5 and 5 segments the
        // second one is kept.
        if (work[i].segments.size() > work[best].segments.size()) best = i;
      }
      for (size_t i : candidates) {
        if (i != best) {
          dropped[i] = true;
          changed = true;
        }
      }
      // Compared trimmed, so a ref that differs only by surrounding blanks is left alone and
      // counts as no change.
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
