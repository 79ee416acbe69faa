/*
 * Answers questions about a flow from the values passed in and returns new ones, keeping no state
 * between calls. The clue lookups walk the ledger and accept a link recorded on either side, in
 * the segment's list or in the clue's own links. The edge repair works on a copy of the flow. The
 * issue and reference helpers turn check results into display messages and locators, and the
 * evidence locator is built on its key text.
 */
#include "flow_editor_utilities.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace vorlen::flow_editor {

namespace {

bool holds(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<QString> segmentGraphBadges(const Uuid& segmentId, const flow::FlowGraphMaps& maps,
                                        std::optional<int> inDegree, std::optional<int> outDegree) {
  const int* mappedIn = maps.inDegree.find(segmentId);
  const int* mappedOut = maps.outDegree.find(segmentId);
  // A given degree counts even when it is 0, and a segment the maps lack counts as 0. In 0 and out
  // 0 therefore gives both the first and the last badge, while in 0 and out 2 gives "初始环节" and
  // then "包含分支".
  const int in = inDegree.value_or(mappedIn ? *mappedIn : 0);
  const int out = outDegree.value_or(mappedOut ? *mappedOut : 0);
  std::vector<QString> badges;
  if (in == 0) badges.push_back(QStringLiteral("初始环节"));
  if (out == 0) badges.push_back(QStringLiteral("最终结论"));
  if (out > 1) badges.push_back(QStringLiteral("包含分支"));
  if (in > 1) badges.push_back(QStringLiteral("包含合流"));
  return badges;
}

std::vector<SolutionProposition> propositionsOfSegment(
    const SolutionSegment& segment, const std::optional<std::vector<SolutionProposition>>& ledger) {
  std::vector<SolutionProposition> out;
  if (!ledger) return out;
  QSet<QString> seen;
  const std::vector<Uuid> listed = segment.propositionIds.value_or(std::vector<Uuid>());
  for (const SolutionProposition& clue : *ledger) {
    // Only a clue already taken is skipped. When an id occurs twice in the ledger and the first
    // entry does not match, the second can still be taken.
    if (seen.contains(clue.id.text())) continue;
    if (holds(listed, clue.id) || holds(clue.linkedSegmentIds, segment.id)) {
      seen.insert(clue.id.text());
      out.push_back(clue);
    }
  }
  return out;
}

std::vector<SolutionProposition> propositionsOfStep(
    const std::optional<std::vector<SolutionProposition>>& ledger,
    const std::vector<SolutionSegment>& segments, const QString& stepKey) {
  std::vector<SolutionProposition> out;
  if (!ledger) return out;
  // The step's segments and their listed ids are gathered first, so that one walk over the ledger
  // decides each clue and the result keeps ledger order. Repeats in these lists do no harm, as
  // they are only searched.
  std::vector<Uuid> members;
  std::vector<Uuid> listed;
  for (const SolutionSegment& segment : segments) {
    if (flow::segmentStepKey(segment) != stepKey) continue;
    members.push_back(segment.id);
    for (const Uuid& id : segment.propositionIds.value_or(std::vector<Uuid>())) listed.push_back(id);
  }
  QSet<QString> seen;
  for (const SolutionProposition& clue : *ledger) {
    if (seen.contains(clue.id.text())) continue;
    const bool linked = std::any_of(clue.linkedSegmentIds.begin(), clue.linkedSegmentIds.end(),
                                    [&](const Uuid& id) { return holds(members, id); });
    if (linked || holds(listed, clue.id)) {
      seen.insert(clue.id.text());
      out.push_back(clue);
    }
  }
  return out;
}

bool flowLacksEdges(const SolutionFlow& flow) {
  return flow.segments.size() >= 2 && flow.edges.empty();
}

SolutionFlow rebuildMissingEdges(const SolutionFlow& flow) {
  // Past this test there are at least two segments, which front() below relies on.
  if (!flowLacksEdges(flow)) return flow;
  const SolutionSegment* main = &flow.segments.front();
  const SolutionSegment* merge = nullptr;
  // These pointers lead into the flow passed in, which is not changed here, so adding edges to the
  // copy leaves them valid.
  std::vector<const SolutionSegment*> branches;
  bool mainFound = false;
  for (const SolutionSegment& segment : flow.segments) {
    if (segment.role == SolutionSegmentRole::main && !mainFound) {
      main = &segment;
      mainFound = true;
    }
    if (segment.role == SolutionSegmentRole::branch) branches.push_back(&segment);
    if (segment.role == SolutionSegmentRole::merge && !merge) merge = &segment;
  }
  SolutionFlow next = flow;
  // With fewer than two branches, segments A, B, C become A to B and B to C. With main M, branches
  // X and Y and merge Z, the edges are M to X, X to Z, M to Y, Y to Z.
  if (branches.size() < 2) {
    for (size_t i = 0; i + 1 < flow.segments.size(); ++i) {
      next.edges.push_back({.fromSegmentId = flow.segments[i].id,
                            .toSegmentId = flow.segments[i + 1].id,
                            .edgeType = SolutionSegmentEdgeType::next});
    }
    return next;
  }
  for (const SolutionSegment* branch : branches) {
    next.edges.push_back(
        {.fromSegmentId = main->id, .toSegmentId = branch->id, .edgeType = SolutionSegmentEdgeType::branch});
    if (merge) {
      next.edges.push_back({.fromSegmentId = branch->id,
                            .toSegmentId = merge->id,
                            .edgeType = SolutionSegmentEdgeType::merge});
    }
  }
  return next;
}

bool headIsStemClueSegment(const SolutionFlow& flow) {
  const SolutionSegment* head = flow::findStemHeadSegment(flow);
  return head && flow::isStemAnalysisHead(flow, *head, head);
}

std::optional<QString> premiseEvidenceLocatorKey(const flow::PropositionRef& ref) {
  if (ref.field != flow::PropositionRefFieldKind::premiseDelta || !ref.stagePath || !ref.evidenceIndex)
    return std::nullopt;
  QStringList path;
  // Stage path 0, 2 with evidence index 1 gives "propositionEvidenceLocator:0.2:1".
  for (const int index : *ref.stagePath) path << QString::number(index);
  return QStringLiteral("propositionEvidenceLocator:") + path.join(u'.') + u':' +
         QString::number(*ref.evidenceIndex);
}

QString prefixIssueMessage(const ProblemIssuePrefixes& prefixes, const flow::SolutionFlowIssue& issue) {
  // A question without an entry yields an empty prefix and its message stays as it is. The
  // startsWith test lets a message pass through here twice without being prefixed twice.
  const QString prefix = prefixes.value(issue.locator.scopeRefId);
  if (prefix.isEmpty() || issue.message.startsWith(prefix)) return issue.message;
  return prefix + issue.message;
}

BlockingIssues collectBlockingIssues(const std::vector<flow::SolutionFlowIssue>& issues,
                                     const std::optional<ProblemIssuePrefixes>& prefixes) {
  BlockingIssues blocking;
  for (const flow::SolutionFlowIssue& issue : issues) {
    // The skip comes before both lists grow, so the message at an index belongs to the issue at
    // the same index.
    if (issue.severity != flow::IssueSeverity::warning) continue;
    blocking.issues.push_back(issue);
    blocking.messages.push_back(prefixes ? prefixIssueMessage(*prefixes, issue) : issue.message);
  }
  return blocking;
}

std::optional<values::ModerationHitLocator> premiseEvidenceLocator(const flow::PropositionRef& ref) {
  const std::optional<QString> key = premiseEvidenceLocatorKey(ref);
  if (!key) return std::nullopt;
  values::ModerationHitLocator locator;
  // The field kind can be fixed here because a key exists for premise references only.
  locator.fieldPath = flow::fieldPathOf(flow::PropositionRefFieldKind::premiseDelta);
  locator.assetKey = *key;
  return locator;
}

flow::PropositionRef clueReferenceFromStray(const flow::StrayPropositionReference& stray) {
  flow::PropositionRef ref;
  ref.propId = stray.propositionId.text();
  ref.segId = stray.segmentId;
  ref.field = stray.field;
  ref.source = stray.source;
  ref.stagePath = stray.stagePath;
  ref.evidenceIndex = stray.evidenceIndex;
  return ref;
}

}  // namespace vorlen::flow_editor
