/*
 * Collects the warnings of a flow in a fixed order. validateSolutionFlow collapses the flow once
 * and runs each check on that form, all of them appending to the same list. Structure is judged
 * from the edge counts of the graph index, clues from the ledger and its reference index, and
 * segments one by one with their labels. The checks change nothing in the flow.
 */
#include "flow_validation.h"

#include "clue_references.h"
#include "flow_graph.h"
#include "revision.h"

namespace vorlen::flow {

namespace {

void checkSegment(const SolutionFlow& f, const LabelledSegment& labelled, const SolutionSegment* stemHead,
                  const FlowValidationOptions& options, std::vector<SolutionFlowIssue>& warnings) {
  const SolutionSegment& segment = *labelled.segment;
  // The stem analysis step needs neither a claim nor a derivation.
  if (isStemAnalysisHead(f, segment, stemHead)) return;
  const auto warn = [&](const QString& problem, const char* fieldPath) {
    warnings.push_back(SolutionFlowIssue::warning(f, labelled.label + QStringLiteral("：") + problem,
                                                  QString::fromLatin1(fieldPath), segment.id,
                                                  segmentStepKey(segment)));
  };
  if (segment.type == SolutionSegmentType::narrative) {
    if (deltaPlainTextOrEmpty(segment.narrativeDelta).isEmpty())
      warn(QStringLiteral("缺少“叙述内容”。"), "narrativeDelta");
    return;
  }
  if (segment.matchClaims.empty()) {
    warn(QStringLiteral("缺少“命中子题型”。"), "matchClaims");
  } else {
    // Only the first claim is checked; later ones raise no warning.
    const SolutionMatchClaim& claim = segment.matchClaims.front();
    const bool named =
        options.acceptNodeToken && claim.targetNodeToken && !claim.targetNodeToken->trimmed().isEmpty();
    // A claim accepted by its token alone has no id to compare, so it also passes the check
    // against the permitted targets. An allowed set that is present but empty rejects every id.
    if (!claim.targetSubtypeNodeId && !named) {
      warn(QStringLiteral("未选择“命中子题型”。"), "matchClaims.targetSubtypeNodeId");
    } else if (claim.targetSubtypeNodeId && options.allowedTargetIds &&
               !options.allowedTargetIds->contains(*claim.targetSubtypeNodeId)) {
      warn(QStringLiteral("命中子题型必须是当前节点的直接子节点。"), "matchClaims.targetSubtypeNodeId");
    }
  }
  // Independent of the claim check, so one segment can get two warnings.
  if (deltaPlainTextOrEmpty(segment.derivationDelta).isEmpty()) {
    warn(QStringLiteral("缺少“") + stripTrailingFullwidthColon(QStringLiteral("推导：")) +
             QStringLiteral("”。"),
         "derivationDelta");
  }
}

}  // namespace

QString stripTrailingFullwidthColon(const QString& text) {
  // Removes one colon at most: “推导：：” becomes “推导：”.
  return text.endsWith(u'：') ? text.chopped(1) : text;
}

void checkFlowStructure(const SolutionFlow& f, std::vector<SolutionFlowIssue>& warnings) {
  if (f.segments.size() < 2) return;
  const FlowGraphIndex index = FlowGraphIndex::build(f.segments, f.edges);
  const auto warn = [&](const char* message) {
    warnings.push_back(SolutionFlowIssue::warning(f, QString::fromUtf8(message), QStringLiteral("edges")));
  };
  // Stops here, since without edges every segment would count as both a start and an end and raise
  // further warnings.
  if (index.edges.empty()) {
    warn("结构断链：多个步骤之间缺少连接。");
    return;
  }
  int heads = 0, tails = 0;
  // Adds 1 for each segment without incoming edges. A→C and B→C give two heads and one tail, so
  // only the warning about several starts follows.
  for (const auto& [id, count] : index.inDegree) heads += count == 0;
  for (const auto& [id, count] : index.outDegree) tails += count == 0;
  if (heads == 0) warn("结构异常：缺少初始步骤。");
  if (heads > 1) warn("结构异常：存在多个起点，请保持唯一起点。");
  if (tails == 0) warn("结构异常：缺少最终结论步骤。");
  if (tails > 1) warn("结构异常：存在多个终点，请通过主干收束为唯一终点。");
  // Needed besides the counts: A→B, B→C, C→B, C→D has one head and one tail, yet contains a cycle.
  if (flowGraphHasCycle(index)) warn("结构异常：存在环路，步骤必须是有向无环图。");
}

void checkUnplacedPropositions(const SolutionFlow& f, std::vector<SolutionFlowIssue>& warnings) {
  if (!f.propositionLedger) return;
  for (const SolutionProposition& clue : *f.propositionLedger) {
    // An absent flag counts as placed.
    if (!clue.isUnplacedDraft.value_or(false)) continue;
    const QString title = clue.text.trimmed();
    const QString name = title.isEmpty() ? QStringLiteral("未命名线索") : title;
    warnings.push_back(SolutionFlowIssue::warning(
        f, QStringLiteral("线索「") + name + QStringLiteral("」尚未落点到任何环节，学习侧不会展示。"),
        QStringLiteral("propositionLedger.isUnplacedDraft")));
  }
}

void checkEmptyPropositions(const SolutionFlow& f, std::vector<SolutionFlowIssue>& warnings) {
  if (!f.propositionLedger) return;
  // Built at the first empty clue and then reused, so a ledger without empty clues never pays for
  // the index.
  std::optional<PropositionRefIndex> refs;
  for (const SolutionProposition& clue : *f.propositionLedger) {
    if (propositionDisplayText(clue)) continue;
    if (!refs) refs.emplace(f);
    const PropositionUsageCounts usages = refs->usagesOf(clue.id.text());
    // A clue that is merely linked or listed gives no warning.
    if (usages.embedRefs == 0 && usages.conditionRefs == 0) continue;
    const QString message = QStringLiteral("存在未填写内容的线索");
    bool located = false;
    // Looks for the first use that lies in a segment, and stops there so that each clue gives one
    // warning.
    for (const PropositionRef& ref : refs->refsOf(clue.id.text())) {
      if (ref.source == PropositionRefSourceType::ledgerEmbedRef ||
          ref.source == PropositionRefSourceType::linkMeta || !ref.segId) {
        continue;
      }
      warnings.push_back(SolutionFlowIssue::warning(f, message, fieldPathOf(ref.field), ref.segId));
      located = true;
      break;
    }
    // With no use in a segment to point at, the warning points at the ledger.
    if (!located)
      warnings.push_back(SolutionFlowIssue::warning(f, message, QStringLiteral("propositionLedger")));
  }
}

void checkSegmentFields(const SolutionFlow& f, const LabelledSegment& segment,
                        const FlowValidationOptions& options, std::vector<SolutionFlowIssue>& warnings) {
  checkSegment(f, segment, findStemHeadSegment(f), options, warnings);
}

SolutionFlowIssueReport validateSolutionFlow(const SolutionFlow& flow, const FlowValidationOptions& options) {
  const std::optional<SolutionFlow> collapsed = collapseEmptyMergeSegments(flow);
  // Refers to collapsed or to flow; stemHead and the labelled segments point into the same object.
  const SolutionFlow& f = revisedOr(collapsed, flow);
  SolutionFlowIssueReport report;
  // A flow without segments gets no warnings, not even for its draft clues.
  if (f.segments.empty()) return report;
  checkFlowStructure(f, report.warnings);
  checkUnplacedPropositions(f, report.warnings);
  checkEmptyPropositions(f, report.warnings);
  const SolutionSegment* stemHead = findStemHeadSegment(f);
  for (const LabelledSegment& labelled : labelledSegments(f))
    checkSegment(f, labelled, stemHead, options, report.warnings);
  return report;
}

}  // namespace vorlen::flow
