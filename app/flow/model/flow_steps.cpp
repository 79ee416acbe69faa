/*
 * Turns the segment graph into numbered steps and the texts shown for them. computeFlowSteps
 * groups segments by step key and, when there are edges, orders the groups by the levels from
 * longestPathLevels. buildStepLabels numbers those steps on the collapsed form, and
 * labelledSegments carries the labels back to the segments as given. The remaining functions
 * create a flow and find the title of its scope.
 */
#include "flow_steps.h"

#include <QHash>
#include <algorithm>

#include "flow_graph.h"
#include "revision.h"

namespace vorlen::flow {

namespace {

// A step being assembled; level and position are the smallest among its segments and decide where
// it is sorted.
struct StepGroup {
  int level = 0;
  int position = 0;
  FlowStep segments;
};

// Levels of the segments that a walk from the heads reaches: the longest path from a head, counted over
// the kept edges. Without a head the walk starts at the first segment.
QHash<QString, int> longestPathLevels(const SolutionFlow& flow) {
  const FlowGraphIndex index = FlowGraphIndex::build(flow.segments, flow.edges);
  // A working copy of the incoming edge counts, counted down as edges are read.
  IdMap<int> remaining = index.inDegree;
  QHash<QString, int> levels;
  std::vector<QString> queue;
  for (const auto& [id, count] : index.inDegree) {
    if (count == 0) {
      queue.push_back(id);
      levels.insert(id, 0);
    }
  }
  if (queue.empty() && !flow.segments.empty()) {
    queue.push_back(flow.segments.front().id.text());
    levels.insert(queue.back(), 0);
  }
  // The queue grows while it is read, hence an index and not an iterator. An id's count passes
  // from 1 to 0 only once, so the walk also ends on a cycle.
  for (size_t read = 0; read < queue.size(); ++read) {
    const int level = levels.value(queue[read], 0);
    const std::vector<SolutionSegmentEdge>* edges = index.outgoing.find(queue[read]);
    if (!edges) continue;
    for (const SolutionSegmentEdge& edge : *edges) {
      const QString& to = edge.toSegmentId.text();
      const auto known = levels.constFind(to);
      // Keeps the longest path. With edges A→B, A→C and B→C, C first gets 1 from A and then 2 from
      // B.
      if (known == levels.constEnd() || *known < level + 1) levels.insert(to, level + 1);
      int* count = remaining.find(to);
      // A segment passes its level on only after its last incoming edge has been read, when the
      // level can no longer rise in a graph without cycles. One that also waits on an unreached
      // cycle keeps its level but is not queued.
      if (count && (*count)-- == 1) queue.push_back(to);
    }
  }
  return levels;
}

}  // namespace

std::vector<FlowStep> computeFlowSteps(const SolutionFlow& flow) {
  std::vector<const SolutionSegment*> logical;
  for (const SolutionSegment& segment : flow.segments) {
    if (segment.type != SolutionSegmentType::narrative) logical.push_back(&segment);
  }
  if (logical.empty()) return {};

  QHash<QString, int> positions;
  // Counts narrative segments too, so that positions are those of the stored flow.
  for (size_t i = 0; i < flow.segments.size(); ++i) positions.insert(flow.segments[i].id.text(), int(i));

  std::vector<StepGroup> groups;
  // Holds indices, because pointers into groups would dangle when it grows.
  QHash<QString, size_t> groupOfKey;
  const auto place = [&](const QString& key, const SolutionSegment* segment, int level) {
    const int position = positions.value(segment->id.text());
    const auto known = groupOfKey.constFind(key);
    if (known == groupOfKey.constEnd()) {
      groupOfKey.insert(key, groups.size());
      groups.push_back({level, position, {segment}});
      return;
    }
    StepGroup& group = groups[*known];
    // Segments at levels 3 and 1 that share a key put the whole step at level 1.
    group.level = std::min(group.level, level);
    group.position = std::min(group.position, position);
    group.segments.push_back(segment);
  };

  // Without edges there are no levels to compare: steps stay in the order in which their first
  // segments are stored.
  if (flow.edges.empty()) {
    for (const SolutionSegment* segment : logical) {
      const bool keyed = segment->stepKey && !segment->stepKey->trimmed().isEmpty();
      place(keyed ? *segment->stepKey : QLatin1String("segment:") + segment->id.text(), segment, 0);
    }
  } else {
    const QHash<QString, int> levels = longestPathLevels(flow);
    int next = 1;
    // Starts one past the deepest level reached. With levels 0 to 2, two unreached segments get 3
    // and 4 and so sort behind the rest.
    for (const int level : levels) next = std::max(next, level + 1);
    for (const SolutionSegment* segment : logical) {
      const auto known = levels.constFind(segment->id.text());
      const int level = known != levels.constEnd() ? *known : next++;
      const QString trimmed = segment->stepKey ? segment->stepKey->trimmed() : QString();
      // The prefixes keep a step key from matching the id of a segment that has no key.
      place(trimmed.isEmpty() ? QLatin1String("segment:") + segment->id.text()
                              : QLatin1String("step:") + trimmed,
            segment, level);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const StepGroup& a, const StepGroup& b) {
      return a.level != b.level ? a.level < b.level : a.position < b.position;
    });
  }

  std::vector<FlowStep> steps;
  steps.reserve(groups.size());
  for (StepGroup& group : groups) steps.push_back(std::move(group.segments));
  return steps;
}

IdMap<QString> buildStepLabels(const SolutionFlow& flow) {
  // Must outlive the steps below, whose pointers lead into it when something was collapsed.
  const std::optional<SolutionFlow> collapsed = collapseEmptyMergeSegments(flow);
  const SolutionFlow& shown = revisedOr(collapsed, flow);
  IdMap<QString> labels;
  // computeFlowSteps leaves narrative segments out, so they are labelled here.
  for (const SolutionSegment& segment : shown.segments) {
    if (segment.type == SolutionSegmentType::narrative)
      labels[segment.id] = QString::fromUtf8(step_label::kNarrative);
  }
  const SolutionSegment* head = findStemHeadSegment(shown);
  int n = 1;
  for (const FlowStep& step : computeFlowSteps(shown)) {
    // Only a stem analysis head that is alone in its step gets the special label; one that shares
    // its step is numbered as a branch.
    if (step.size() == 1 && isStemAnalysisHead(shown, *step.front(), head)) {
      labels[step.front()->id] = QString::fromUtf8(step_label::kStemAnalysis);
      // Skips the increment of n, so after the stem analysis a single step is 第1步 and a following
      // pair is 第2步 (分支1) and 第2步 (分支2).
      continue;
    }
    if (step.size() == 1) {
      labels[step.front()->id] = QStringLiteral("第%1步").arg(n);
    } else {
      for (size_t i = 0; i < step.size(); ++i) {
        labels[step[i]->id] = QStringLiteral("第%1步 (分支%2)").arg(n).arg(i + 1);
      }
    }
    ++n;
  }
  return labels;
}

std::vector<LabelledSegment> labelledSegments(const SolutionFlow& flow) {
  // The labels are keyed by id, which lets them be looked up for the uncollapsed segments; the
  // pointers returned are valid only as long as the caller's flow.
  const IdMap<QString> labels = buildStepLabels(flow);
  std::vector<LabelledSegment> labelled;
  labelled.reserve(flow.segments.size());
  for (const SolutionSegment& segment : flow.segments) {
    const QString* label = labels.find(segment.id);
    labelled.push_back({&segment, label ? *label : QString::fromUtf8(step_label::kUnnamed)});
  }
  return labelled;
}

SolutionFlow newSolutionFlow(SolutionFlowScopeKind scopeKind, const QString& scopeRefId) {
  const QString stepKey =
      scopeKind == SolutionFlowScopeKind::problem ? newStemAnalysisKey() : Uuid::generate().text();
  return SolutionFlow{.scopeKind = scopeKind,
                      .scopeRefId = scopeRefId,
                      .segments = {SolutionSegment{.role = SolutionSegmentRole::main,
                                                   .type = SolutionSegmentType::logical,
                                                   .matchClaims = {},
                                                   .stepKey = stepKey}},
                      .edges = {},
                      .refs = {}};
}

std::optional<QString> problemRawId(const Problem& problem) {
  if (problem.contentId) return problem.contentId->text();
  if (!problem.content) return std::nullopt;
  if (problem.content->id) return problem.content->id->text();
  if (problem.content->tempId) {
    // Trimmed because flowScopeTitle compares the result with a trimmed scope id; a blank
    // temporary id counts as none.
    const QString trimmed = problem.content->tempId->trimmed();
    if (!trimmed.isEmpty()) return trimmed;
  }
  return std::nullopt;
}

QString flowScopeTitle(const SolutionFlow& flow, const ServerNode& node) {
  if (flow.scopeKind == SolutionFlowScopeKind::section) {
    const QString title = node.title.trimmed();
    return title.isEmpty() ? QStringLiteral("精讲环节") : title;
  }
  const QString scope = flow.scopeRefId.trimmed();
  for (size_t j = 0; j < node.problems.size(); ++j) {
    const Problem& problem = node.problems[j];
    const std::optional<QString> rawId = problemRawId(problem);
    // Questions without a raw id are passed over but still count, so an unnamed match at index 2
    // is titled 题目 3.
    if (!rawId || *rawId != scope) continue;
    const QString name = problem.name ? problem.name->trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("题目 %1").arg(j + 1) : name;
  }
  return flow.scopeRefId;
}

}  // namespace vorlen::flow
