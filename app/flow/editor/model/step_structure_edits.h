#pragma once
// The three structure edits of a flow as pure rewrites of its segment and edge lists: a next step after
// a step, a parallel segment beside a segment, and the plan of a segment's deletion with the
// confirmation it asks for. Every result's edges are retyped by the degrees. The edge lists given are
// read as the graph counts them (ends that exist, the first of each pair).
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "flow/model/id_index.h"
#include "records.h"

namespace vorlen::flow_editor {

// Where fresh ids come from; tests give a sequence.
using UuidSource = std::function<Uuid()>;
UuidSource randomUuidSource();

struct FlowGraphPatch {
  std::vector<SolutionSegment> segments;
  std::vector<SolutionSegmentEdge> edges;
  // The new segment; when nothing was inserted, the first segment (the nil UUID for none).
  Uuid focusSegmentId;
};

// A new main segment in a step of its own, spliced between the step and what followed it: the edges
// that left the step now leave the new segment, and the step's segments with such an edge or without
// any outgoing edge lead into it. Unchanged lists for a step key no segment has.
FlowGraphPatch insertNextStepAfter(const std::vector<SolutionSegmentEdge>& edges, bool narrative,
                                   const std::vector<SolutionSegment>& segments, const QString& stepKey,
                                   const UuidSource& uuids);

// A new branch segment in the segment's step, entered from every segment that enters the step; the
// step's segments become branches under one explicit step key (a fresh one when the anchor had none).
// Nothing when no segment has the id.
std::optional<FlowGraphPatch> addParallelStep(const std::vector<SolutionSegmentEdge>& edges,
                                              const Uuid& segmentId, bool narrative,
                                              const std::vector<SolutionSegment>& segments,
                                              const UuidSource& uuids);

struct StepDeletionPlan {
  // The segment was alone in its step: its neighbours are joined.
  bool reconnect = false;
  // Sources of the edges into it and targets of the edges out of it, each once, in edge order.
  std::vector<Uuid> upstreamIds;
  std::vector<Uuid> downstreamIds;
  std::vector<SolutionSegment> remainingSegments;
  std::vector<SolutionSegmentEdge> newEdges;
  // What to select when the deleted segment was selected: a sibling, else a downstream, else an
  // upstream segment; none when there is none.
  std::optional<Uuid> fallbackSelection;
};
// Nothing when no segment has the id.
std::optional<StepDeletionPlan> planStepDeletion(const std::vector<SolutionSegmentEdge>& edges,
                                                 const Uuid& segmentId,
                                                 const std::vector<SolutionSegment>& segments);

namespace step_texts {
inline constexpr char kDeleteRefusedTitle[] = "无法删除";
inline constexpr char kKeepOneStep[] = "至少保留一个解题步骤";
inline constexpr char kStemIsFixed[] = "题干线索整理是固定起点，不可删除。";
inline constexpr char kConfirmTitle[] = "确认删除环节";
inline constexpr char kUpstreamHeading[] = "上游环节：";
inline constexpr char kDownstreamHeading[] = "下游环节：";
inline constexpr char kCancel[] = "取消";
inline constexpr char kDelete[] = "删除";
}  // namespace step_texts

// What the confirmation of a deletion shows.
struct StepDeletionPrompt {
  QString title;
  // "删除后将自动重连 N 个上游与 M 个下游。" or "将移除当前环节及关联连接。".
  QString message;
  std::vector<QString> upstreamLabels;
  std::vector<QString> downstreamLabels;
  // The message, then for each non-empty label list its heading and one "• label" line per label.
  QStringList bodyLines() const;
};

// The step label of the segment, or "未命名环节".
QString stepLabelOrUnnamed(const flow::IdMap<QString>& stepLabels, const Uuid& segmentId);
StepDeletionPrompt stepDeletionPrompt(const StepDeletionPlan& plan, const flow::IdMap<QString>& stepLabels);

// Why a deletion is refused before any dialog, checked in this order; none when it may be asked.
enum class StepDeletionRefusal { keepOneStep, unknownSegment, stemSegment };
std::optional<StepDeletionRefusal> stepDeletionRefusal(const SolutionFlow& flow, const Uuid& segmentId);
// The refusal's toast text ("无法删除" is its title); none for an unknown segment, refused silently.
std::optional<QString> refusalToastText(StepDeletionRefusal refusal);

}  // namespace vorlen::flow_editor
