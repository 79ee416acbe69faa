/*
 * Compares and prints presentation states, and derives from a node the keys and labels that its
 * canvas, blackboard page and title use. Both key functions send the question index through the
 * same clamp, so an out-of-range index still names an existing question. The reveal count is taken
 * from the collapsed form of a flow, the same form that is shown, so counting and showing agree.
 * The functions keep no state between calls.
 */
#include "presentation/mode/presentation_state.h"

#include "flow/model/flow_graph.h"
#include "richtext/plain_text.h"
#include "spectrum_ops.h"

namespace vorlen::presentation {

namespace {

QString optionalText(const std::optional<QString>& text) {
  return text ? *text : QStringLiteral("null");
}

QString modeName(blackboard::BlackboardMode mode) {
  switch (mode) {
    case blackboard::BlackboardMode::drawing:
      return QStringLiteral("BlackboardMode.drawing");
    case blackboard::BlackboardMode::preserveScroll:
      return QStringLiteral("BlackboardMode.preserveScroll");
    case blackboard::BlackboardMode::hidden:
      return QStringLiteral("BlackboardMode.hidden");
  }
  // Reached only by a value that is none of the three enumerators; the result is then a null
  // string.
  return {};
}

}  // namespace

bool PresentationState::operator==(const PresentationState& o) const {
  // The index is built from the nodes: only whether there is one can differ.
  const bool sameIndex = bool(index) == bool(o.index);
  // The && chain stops at the first difference, so the cheap id and name are tested before the
  // node and flow vectors, which are compared element by element.
  return spectrumId == o.spectrumId && spectrumName == o.spectrumName && sameIndex && nodes == o.nodes &&
         rootOrder == o.rootOrder && solutionFlows == o.solutionFlows && currentNode == o.currentNode &&
         currentProblemIndex == o.currentProblemIndex && currentFlow == o.currentFlow &&
         nodeStack == o.nodeStack && revealedSegmentCount == o.revealedSegmentCount &&
         lastLectureNodeId == o.lastLectureNodeId && blackboardMode == o.blackboardMode &&
         blackboardInputMethod == o.blackboardInputMethod &&
         blackboardInputMethodUserOverridden == o.blackboardInputMethodUserOverridden &&
         isLandscape == o.isLandscape && isLoading == o.isLoading && errorMessage == o.errorMessage;
}

QString PresentationState::toText() const {
  QStringList stack;
  for (const Uuid& id : nodeStack) stack << id.text();
  // Each arg() call fills the lowest-numbered markers still left, so the calls must follow the
  // order of the fields in the text. A new field needs its marker and its argument at the same
  // position. The collections appear only as sizes, except the node stack, whose ids are listed.
  return QStringLiteral(
             "PresentationState(spectrumId: %1, spectrumName: %2, index: %3, nodes: %4, rootOrder: %5, "
             "solutionFlows: %6, currentNode: %7, currentProblemIndex: %8, currentFlow: %9, nodeStack: "
             "[%10], "
             "revealedSegmentCount: %11, lastLectureNodeId: %12, blackboardMode: %13, blackboardInputMethod: "
             "%14, "
             "blackboardInputMethodUserOverridden: %15, isLandscape: %16, isLoading: %17, errorMessage: %18)")
      .arg(spectrumId)
      .arg(spectrumName, index ? QStringLiteral("MindMapIndex") : QStringLiteral("null"))
      .arg(nodes.size())
      .arg(rootOrder.size())
      .arg(solutionFlows.size())
      .arg(currentNode ? currentNode->id.text() : QStringLiteral("null"))
      .arg(currentProblemIndex)
      .arg(currentFlow ? currentFlow->id.text() : QStringLiteral("null"), stack.join(QStringLiteral(", ")))
      .arg(revealedSegmentCount)
      .arg(lastLectureNodeId ? lastLectureNodeId->text() : QStringLiteral("null"), modeName(blackboardMode),
           blackboardInputMethod == blackboard::BlackboardInputMethod::penFingerSplit
               ? QStringLiteral("BlackboardInputMethod.penFingerSplit")
               : QStringLiteral("BlackboardInputMethod.fingerWrite"),
           blackboardInputMethodUserOverridden ? QStringLiteral("true") : QStringLiteral("false"),
           isLandscape ? QStringLiteral("true") : QStringLiteral("false"),
           isLoading ? QStringLiteral("true") : QStringLiteral("false"), optionalText(errorMessage));
}

// With three questions, index 5 gives 2 and index -1 gives 0. The empty case must return first,
// because std::clamp needs its lower bound not to exceed its upper one, and here the upper one
// would be -1.
int clampedProblemIndex(const ServerNode& node, int index) {
  if (node.problems.empty()) return 0;
  return std::clamp(index, 0, int(node.problems.size()) - 1);
}

// A section has one scope whatever the problem index is. For the other kinds the question decides,
// and without a question, or without a stable id for it, there is no key and the caller must
// handle the empty result.
std::optional<QString> canvasScopeKey(const ServerNode& node, int problemIndex) {
  if (node.kind == ServerNodeKind::section) return QStringLiteral("section:") + node.id.text();
  if (node.problems.empty()) return std::nullopt;
  const auto stable = problemStableId(node.problems[size_t(clampedProblemIndex(node, problemIndex))]);
  if (!stable) return std::nullopt;
  return QStringLiteral("problem:") + *stable;
}

// Unlike the canvas scope, every existing node gets a key here, falling back to the node's own id
// where no stable one is available. A node without questions uses question 0.
std::optional<QString> presentationBoardKey(const std::optional<ServerNode>& node, int problemIndex) {
  if (!node) return std::nullopt;
  if (node->kind == ServerNodeKind::section) return QStringLiteral("board:section:") + node->id.text();
  if (node->problems.empty()) return QStringLiteral("board:problem-node:%1:question:0").arg(node->id.text());
  const int i = clampedProblemIndex(*node, problemIndex);
  // The clamped index is part of the key along with the stable id, so the same question at another
  // position in its node gets a different key.
  if (const auto stable = problemStableId(node->problems[size_t(i)]))
    return QStringLiteral("board:problem:%1:question:%2").arg(*stable).arg(i);
  // The index keeps several questions without stable ids in one node apart.
  return QStringLiteral("board:problem-node:%1:question:%2").arg(node->id.text()).arg(i);
}

// The collapse yields a value only in some cases; otherwise the flow is returned as a copy. The
// argument itself is never changed.
SolutionFlow viewFormOf(const SolutionFlow& flow) {
  if (auto collapsed = flow::collapseEmptyMergeSegments(flow)) return std::move(*collapsed);
  return flow;
}

// Counting flow->segments directly could include segments that the shown form leaves out. Each
// call builds that form anew, so its cost grows with the flow.
int revealableStepCount(const std::optional<SolutionFlow>& flow) {
  if (!flow) return 0;
  return int(viewFormOf(*flow).segments.size());
}

// The title is trimmed first, so one of blanks alone counts as missing. A non-empty fallback wins
// over the kind's name, and a missing node returns the fallback even when it is empty.
QString nodeTitleOrKindLabel(const std::optional<ServerNode>& node, const QString& fallback) {
  if (!node) return fallback;
  const QString title = richtext::deltaPlainTextWithPlaceholders(node->title).trimmed();
  if (!title.isEmpty()) return title;
  if (!fallback.isEmpty()) return fallback;
  if (node->kind == ServerNodeKind::section) return QStringLiteral("精讲");
  if (node->kind == ServerNodeKind::directory) return QStringLiteral("导学");
  return {};
}

}  // namespace vorlen::presentation
