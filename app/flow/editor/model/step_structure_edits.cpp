/*
 * Builds new segment and edge lists for three edits: a step inserted after another, a parallel
 * branch, and a deletion; the caller's lists are only read. Each edit builds the graph maps, finds
 * a step's members by segmentStepKey, gathers neighbouring ids in sets, rewires the maps' edges
 * and ends in retypeFlowEdges, so the edge types set on the way are provisional. For a deletion,
 * stepDeletionRefusal gives the early answer, planStepDeletion works out the new lists and
 * stepDeletionPrompt words the question from that plan. Nothing here applies a result; that is
 * left to the caller.
 */
#include "step_structure_edits.h"

#include <QSet>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"

namespace vorlen::flow_editor {

using flow::IdSet;

namespace {

// Identifies an edge by its ends and direction only: two edges that differ just in type give the
// same text, while a->b and b->a differ.
QString pairText(const SolutionSegmentEdge& edge) {
  return edge.fromSegmentId.text() + QStringLiteral("->") + edge.toSegmentId.text();
}

SolutionSegmentEdge edgeOf(const Uuid& from, const Uuid& to, SolutionSegmentEdgeType type) {
  return {.fromSegmentId = from, .toSegmentId = to, .edgeType = type};
}

// Only a narrative segment has narrativeDelta assigned, to an empty string; a logical one keeps
// the field's default.
SolutionSegment newSegment(const Uuid& id, SolutionSegmentRole role, bool narrative, const QString& stepKey) {
  SolutionSegment segment{.id = id, .role = role, .matchClaims = {}};
  segment.type = narrative ? SolutionSegmentType::narrative : SolutionSegmentType::logical;
  if (narrative) segment.narrativeDelta = QString();
  segment.stepKey = stepKey;
  return segment;
}

Uuid firstIdOf(const std::vector<SolutionSegment>& segments) {
  return segments.empty() ? Uuid() : segments.front().id;
}

// The result points into the given vector, so it holds only as long as that vector lives
// unchanged.
const SolutionSegment* segmentById(const std::vector<SolutionSegment>& segments, const Uuid& id) {
  for (const SolutionSegment& segment : segments) {
    if (segment.id == id) return &segment;
  }
  return nullptr;
}

// The set hands out its ids as text, so each is parsed back; the result keeps the set's iteration
// order.
std::vector<Uuid> idsOf(const IdSet& set) {
  std::vector<Uuid> ids;
  ids.reserve(set.size());
  for (const QString& text : set) ids.push_back(Uuid::fromText(text));
  return ids;
}

}  // namespace

UuidSource randomUuidSource() {
  return [] { return Uuid::generate(); };
}

// Cuts the edges leaving the step and routes them through the new segment. With step {A} and edges
// A->B and A->C, sources is {A} and downstream is {B, C}, so the result holds A->N, N->B and N->C
// for a new segment N.
FlowGraphPatch insertNextStepAfter(const std::vector<SolutionSegmentEdge>& edges, bool narrative,
                                   const std::vector<SolutionSegment>& segments, const QString& stepKey,
                                   const UuidSource& uuids) {
  const flow::FlowGraphMaps maps = flow::buildFlowGraphMaps(segments, edges);
  IdSet members;
  for (const SolutionSegment& segment : segments) {
    // Membership goes by the computed key, not the stored field, because a segment without a
    // stored key still belongs to a step.
    if (flow::segmentStepKey(segment) == stepKey) members.insert(segment.id);
  }
  // Returns before any id is drawn, so the uuid source does not advance when nothing is inserted.
  if (members.empty())
    return {.segments = segments, .edges = maps.edges, .focusSegmentId = firstIdOf(segments)};

  QSet<QString> leavingPairs;
  IdSet sources;
  IdSet downstream;
  for (const SolutionSegmentEdge& edge : maps.edges) {
    // Edges between two members and edges entering the step stay as they are; only those from a
    // member to an outsider are cut.
    if (!members.contains(edge.fromSegmentId) || members.contains(edge.toSegmentId)) continue;
    leavingPairs.insert(pairText(edge));
    sources.insert(edge.fromSegmentId);
    downstream.insert(edge.toSegmentId);
  }
  // Ends of the flow inside the step lead into the new step too.
  for (const QString& member : members) {
    // A member whose outgoing edges all go to other members has a nonzero degree, so it gets no
    // edge to the new segment.
    if (*maps.outDegree.find(member) == 0) sources.insert(member);
  }

  // The segment id is drawn first and the step key second; a source that gives a fixed sequence
  // depends on this order.
  const Uuid id = uuids();
  const QString newStepKey = uuids().text();
  std::vector<SolutionSegment> nextSegments = segments;
  nextSegments.push_back(newSegment(id, SolutionSegmentRole::main, narrative, newStepKey));

  std::vector<SolutionSegmentEdge> nextEdges;
  for (const SolutionSegmentEdge& edge : maps.edges) {
    if (!leavingPairs.contains(pairText(edge))) nextEdges.push_back(edge);
  }
  for (const QString& source : sources)
    nextEdges.push_back(edgeOf(Uuid::fromText(source), id, SolutionSegmentEdgeType::next));
  // With no downstream this adds nothing, and the new segment becomes an end of the flow.
  for (const QString& target : downstream)
    nextEdges.push_back(edgeOf(id, Uuid::fromText(target), SolutionSegmentEdgeType::next));
  // Retyping reads nextSegments, so it has to run before that list is moved into the result.
  std::vector<SolutionSegmentEdge> typed = flow::retypeFlowEdges(nextSegments, nextEdges);
  return {.segments = std::move(nextSegments), .edges = std::move(typed), .focusSegmentId = id};
}

// Gives the step one more branch without touching its existing edges. With U->A->D and anchor A,
// the result adds U->N; N gets no outgoing edge, so it is not joined to D.
std::optional<FlowGraphPatch> addParallelStep(const std::vector<SolutionSegmentEdge>& edges,
                                              const Uuid& segmentId, bool narrative,
                                              const std::vector<SolutionSegment>& segments,
                                              const UuidSource& uuids) {
  const SolutionSegment* anchor = segmentById(segments, segmentId);
  if (!anchor) return std::nullopt;
  const flow::FlowGraphMaps maps = flow::buildFlowGraphMaps(segments, edges);
  // The old key finds the members in the given lists; stepKey below is what they carry afterwards.
  // The two differ when the anchor has no stored key, so they must not be swapped.
  const QString anchorKey = flow::segmentStepKey(*anchor);
  // A stored key of spaces alone trims to empty and counts as none.
  const QString storedKey = anchor->stepKey.value_or(QString()).trimmed();
  // A segment that stood alone under its own id shares an explicit key with its new sibling.
  const QString stepKey = storedKey.isEmpty() ? uuids().text() : storedKey;

  IdSet upstream;
  for (const SolutionSegment& segment : segments) {
    if (flow::segmentStepKey(segment) != anchorKey) continue;
    // The set keeps a source that feeds several members once: U->A and U->B lead to a single U->N.
    // The lookup relies on the maps holding a list for each given segment, even one without
    // incoming edges.
    for (const SolutionSegmentEdge& edge : *maps.incoming.find(segment.id))
      upstream.insert(edge.fromSegmentId);
  }

  // When a fresh step key was needed, it was drawn before this id.
  const Uuid id = uuids();
  std::vector<SolutionSegment> nextSegments;
  nextSegments.reserve(segments.size() + 1);
  for (const SolutionSegment& segment : segments) {
    SolutionSegment next = segment;
    const bool member = flow::segmentStepKey(segment) == anchorKey;
    // A member that is already a branch under exactly this key is copied as is. An anchor stored
    // as " k " is rewritten, because stepKey is the trimmed "k".
    if (member && !(segment.role == SolutionSegmentRole::branch && segment.stepKey == stepKey)) {
      next.stepKey = stepKey;
      next.role = SolutionSegmentRole::branch;
    }
    nextSegments.push_back(std::move(next));
  }
  nextSegments.push_back(newSegment(id, SolutionSegmentRole::branch, narrative, stepKey));

  std::vector<SolutionSegmentEdge> nextEdges = maps.edges;
  for (const QString& source : upstream)
    nextEdges.push_back(edgeOf(Uuid::fromText(source), id, SolutionSegmentEdgeType::branch));
  std::vector<SolutionSegmentEdge> typed = flow::retypeFlowEdges(nextSegments, nextEdges);
  return FlowGraphPatch{.segments = std::move(nextSegments), .edges = std::move(typed), .focusSegmentId = id};
}

// Works out the flow without the segment, while the given lists stay as they were. If X is alone
// in its step, U1->X, U2->X and X->D become U1->D and U2->D; if X has a sibling, its edges just
// go.
std::optional<StepDeletionPlan> planStepDeletion(const std::vector<SolutionSegmentEdge>& edges,
                                                 const Uuid& segmentId,
                                                 const std::vector<SolutionSegment>& segments) {
  const SolutionSegment* target = segmentById(segments, segmentId);
  if (!target) return std::nullopt;
  const flow::FlowGraphMaps maps = flow::buildFlowGraphMaps(segments, edges);
  const QString key = flow::segmentStepKey(*target);

  StepDeletionPlan plan;
  std::vector<Uuid> siblings;
  for (const SolutionSegment& segment : segments) {
    if (segment.id != segmentId && flow::segmentStepKey(segment) == key) siblings.push_back(segment.id);
  }
  // Stays true even when one side has no neighbours; the joining loops then add nothing.
  plan.reconnect = siblings.empty();
  IdSet upstream;
  IdSet downstream;
  // An edge of the step to itself names no neighbour.
  for (const SolutionSegmentEdge& edge : *maps.incoming.find(segmentId))
    if (edge.fromSegmentId != segmentId) upstream.insert(edge.fromSegmentId);
  for (const SolutionSegmentEdge& edge : *maps.outgoing.find(segmentId))
    if (edge.toSegmentId != segmentId) downstream.insert(edge.toSegmentId);
  plan.upstreamIds = idsOf(upstream);
  plan.downstreamIds = idsOf(downstream);

  for (const SolutionSegment& segment : segments) {
    if (segment.id != segmentId) plan.remainingSegments.push_back(segment);
  }
  std::vector<SolutionSegmentEdge> kept;
  // Edges touching the segment must go, since their end is no longer among the remaining segments.
  for (const SolutionSegmentEdge& edge : maps.edges) {
    if (edge.fromSegmentId != segmentId && edge.toSegmentId != segmentId) kept.push_back(edge);
  }
  if (plan.reconnect) {
    for (const Uuid& from : plan.upstreamIds) {
      for (const Uuid& to : plan.downstreamIds) {
        // A segment both before and after the deleted one (U->X and X->U) would otherwise be
        // joined to itself.
        if (from != to) kept.push_back(edgeOf(from, to, SolutionSegmentEdgeType::next));
      }
    }
  }
  plan.newEdges = flow::retypeFlowEdges(plan.remainingSegments, kept);

  if (!siblings.empty()) {
    plan.fallbackSelection = siblings.front();
  } else {
    // Downstream is tried before upstream, and within a side the winner is the first in segment
    // list order, not in edge order.
    for (const IdSet* side : {&downstream, &upstream}) {
      for (const SolutionSegment& segment : plan.remainingSegments) {
        if (side->contains(segment.id)) {
          plan.fallbackSelection = segment.id;
          break;
        }
      }
      // The break above ends only the inner loop; without this check an upstream match would
      // overwrite the downstream one.
      if (plan.fallbackSelection) break;
    }
  }
  return plan;
}

QStringList StepDeletionPrompt::bodyLines() const {
  QStringList lines{message};
  const auto section = [&lines](const char* heading, const std::vector<QString>& labels) {
    // An empty list drops its heading too, so a segment without neighbours shows the message
    // alone.
    if (labels.empty()) return;
    lines << QString::fromUtf8(heading);
    for (const QString& label : labels) lines << QStringLiteral("• ") + label;
  };
  section(step_texts::kUpstreamHeading, upstreamLabels);
  section(step_texts::kDownstreamHeading, downstreamLabels);
  return lines;
}

QString stepLabelOrUnnamed(const flow::IdMap<QString>& stepLabels, const Uuid& segmentId) {
  const QString* label = stepLabels.find(segmentId);
  // A missing label and an empty one are treated alike.
  return label && !label->isEmpty() ? *label : QString::fromUtf8(flow::step_label::kUnnamed);
}

StepDeletionPrompt stepDeletionPrompt(const StepDeletionPlan& plan, const flow::IdMap<QString>& stepLabels) {
  StepDeletionPrompt prompt{.title = QString::fromUtf8(step_texts::kConfirmTitle), .message = {}};
  for (const Uuid& id : plan.upstreamIds) prompt.upstreamLabels.push_back(stepLabelOrUnnamed(stepLabels, id));
  for (const Uuid& id : plan.downstreamIds)
    prompt.downstreamLabels.push_back(stepLabelOrUnnamed(stepLabels, id));
  // The counts come from the label lists, so those are filled first. Two upstream and one
  // downstream give "删除后将自动重连 2 个上游与 1 个下游。"; without reconnecting, the labels are still filled
  // and listed.
  prompt.message = plan.reconnect ? QStringLiteral("删除后将自动重连 %1 个上游与 %2 个下游。")
                                        .arg(prompt.upstreamLabels.size())
                                        .arg(prompt.downstreamLabels.size())
                                  : QStringLiteral("将移除当前环节及关联连接。");
  return prompt;
}

std::optional<StepDeletionRefusal> stepDeletionRefusal(const SolutionFlow& flow, const Uuid& segmentId) {
  // The size is tested before the id is looked up, so even an unknown id in a flow of one segment
  // gives keepOneStep.
  if (flow.segments.size() <= 1) return StepDeletionRefusal::keepOneStep;
  const SolutionSegment* segment = segmentById(flow.segments, segmentId);
  if (!segment) return StepDeletionRefusal::unknownSegment;
  if (flow::isStemAnalysisHead(flow, *segment)) return StepDeletionRefusal::stemSegment;
  return std::nullopt;
}

std::optional<QString> refusalToastText(StepDeletionRefusal refusal) {
  switch (refusal) {
    case StepDeletionRefusal::keepOneStep:
      return QString::fromUtf8(step_texts::kKeepOneStep);
    case StepDeletionRefusal::stemSegment:
      return QString::fromUtf8(step_texts::kStemIsFixed);
    case StepDeletionRefusal::unknownSegment:
      break;
  }
  return std::nullopt;
}

}  // namespace vorlen::flow_editor
