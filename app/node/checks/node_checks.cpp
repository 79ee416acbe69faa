/*
 * Gathers the warnings to show for one node. collectNodeIssues first adds what applies to every
 * kind, moderation markers and dirty content references, then the checks of the node's own kind;
 * the helpers append to one shared list, so its order is the order of the calls. Each issue
 * carries a locator saying which node, question, scope or field it belongs to.
 * ProblemIssuePrefixes separately numbers the questions so that issues can be told apart by
 * question.
 */
#include "node/checks/node_checks.h"

#include <algorithm>
#include <unordered_set>

#include "flow/model/flow_save_check.h"
#include "node/checks/violation_text.h"
#include "node/sessions/problem_identity.h"
#include "node/sessions/session_node_rebuild.h"
#include "richtext/plain_text.h"

namespace vorlen::node_checks {

using flow::IssueSource;
using flow::SolutionFlowIssue;
using flow::SolutionFlowIssueLocator;
using node_sessions::ProblemIdentity;

namespace {

SolutionFlowIssue nodeIssue(const QString& message, IssueSource source, SolutionFlowIssueLocator locator) {
  return {.message = message, .source = source, .severity = flow::IssueSeverity::warning, .locator = locator};
}

SolutionFlowIssue nodeFieldIssue(const char* message, const ServerNode& node, const char* fieldPath) {
  return nodeIssue(QString::fromUtf8(message), IssueSource::solutionFlow,
                   {.nodeId = node.id, .fieldPath = QString::fromUtf8(fieldPath)});
}

// Questions whose identity has no uuid are left out, so neither markers nor references can match
// them.
std::unordered_set<Uuid> questionContentIds(const ServerNode& node) {
  std::unordered_set<Uuid> ids;
  for (const Problem& problem : node.problems) {
    if (std::optional<Uuid> id = ProblemIdentity::of(problem).uuid) ids.insert(*id);
  }
  return ids;
}

// A marker counts when it names this node or one of its questions; those on tags are skipped. One
// that names only the question is placed on this node, while a node id it does carry is kept as it
// is.
void addModerationIssues(const ServerNode& node, const std::unordered_set<Uuid>& contentIds,
                         const std::vector<ViolationMarker>& markers, std::vector<SolutionFlowIssue>& out) {
  for (const ViolationMarker& marker : markers) {
    if (marker.field == QStringLiteral("tags")) continue;
    const bool onNode = marker.nodeId == node.id;
    const bool onQuestion = marker.problemContentId && contentIds.count(*marker.problemContentId);
    if (!onNode && !onQuestion) continue;
    out.push_back(nodeIssue(describeViolation(marker), IssueSource::serverModeration,
                            {.nodeId = marker.nodeId.value_or(node.id),
                             .problemContentId = marker.problemContentId,
                             .fieldPath = marker.field}));
  }
}

// Yields at most one issue however many references are dirty. If they all belong to one question
// the issue names it; if they spread over two or more, it names only the node.
void addDirtyContentRefIssue(const ServerNode& node, const std::unordered_set<Uuid>& contentIds,
                             const std::vector<ProblemContentNodeRef>& refs,
                             std::vector<SolutionFlowIssue>& out) {
  std::optional<Uuid> question;
  bool found = false;
  bool several = false;
  for (const ProblemContentNodeRef& ref : refs) {
    if (!ref.dirty || !contentIds.count(ref.refParentId)) continue;
    // Checking found first matters: question is still empty at the first dirty reference and would
    // compare as different. For references to A, B, B, the second sets several and it stays set.
    if (found && question != ref.refParentId) several = true;
    found = true;
    question = ref.refParentId;
  }
  if (!found) return;
  out.push_back(nodeIssue(QString::fromUtf8(kDirtyContentRefText), IssueSource::dirtyRef,
                          {.nodeId = node.id,
                           .problemContentId = several ? std::nullopt : question,
                           .fieldPath = QStringLiteral("problemContentNodeRef")}));
}

bool hasDirtyRef(const SolutionFlow& flow) {
  return std::any_of(flow.refs.begin(), flow.refs.end(),
                     [](const SolutionFlowNodeRef& ref) { return ref.dirty; });
}

// The flow's warnings placed on the node (and question), then its dirty references.
void addFlowIssues(const SolutionFlow& flow, const ServerNode& node, const std::optional<Uuid>& contentId,
                   SolutionFlowScopeKind scopeKind, const QString& scopeRefId,
                   const std::optional<flow::IdSet>& childIds, std::vector<SolutionFlowIssue>& out) {
  // Takes only the report's warnings. withNode gives each one the node and question it is shown
  // under.
  for (const SolutionFlowIssue& issue : flow::SolutionFlowCheck::of(flow, childIds).report.warnings)
    out.push_back(issue.withNode(node.id, contentId));
  // One issue stands for all dirty references of the flow, placed on its scope.
  if (!hasDirtyRef(flow)) return;
  out.push_back(nodeIssue(QString::fromUtf8(kDirtyFlowRefText), IssueSource::dirtyRef,
                          {.nodeId = node.id,
                           .problemContentId = contentId,
                           .scopeKind = scopeKind,
                           .scopeRefId = scopeRefId,
                           .fieldPath = QStringLiteral("refs")}));
}

// A lecture with children gets a warning, but a missing flow gets none, unlike a question. Without
// in.flows the lookup is skipped even when in.flowScopes is given.
void addLectureIssues(const NodeCheckInputs& in, const flow::IdSet& childIds,
                      std::vector<SolutionFlowIssue>& out) {
  const ServerNode& node = in.node;
  if (!childIds.empty()) out.push_back(nodeFieldIssue(kLectureChildrenText, node, "childrenIds"));
  if (!in.flows) return;
  const QString scope = node.id.text();
  const SolutionFlow* flow =
      in.flowScopes ? in.flowScopes->find(SolutionFlowScopeKind::section, scope)
                    : richtext::findSolutionFlowForScope(*in.flows, SolutionFlowScopeKind::section, scope);
  if (flow) addFlowIssues(*flow, node, std::nullopt, SolutionFlowScopeKind::section, scope, childIds, out);
}

// A missing intro body is treated like a blank one.
void addGuideIssues(const ServerNode& node, std::vector<SolutionFlowIssue>& out) {
  if (!node.problems.empty()) out.push_back(nodeFieldIssue(kGuideProblemsText, node, "problems"));
  // An embed's placeholder counts as text: a body that holds only an image is filled in.
  const QString intro =
      node.introBody ? richtext::deltaPlainTextWithPlaceholders(*node.introBody) : QString();
  if (intro.trimmed().isEmpty()) out.push_back(nodeFieldIssue(kGuideIntroText, node, "introBody"));
}

// Each question must lead to a flow. It is found through the prepared scopes when they are given,
// otherwise by resolving it from the flow list; with none found, the question gets a missing-flow
// warning and the loop goes on to the next.
void addQuestionIssues(const NodeCheckInputs& in, const flow::IdSet& childIds,
                       std::vector<SolutionFlowIssue>& out) {
  // Empty fallbacks for absent inputs; being static, they can be bound by reference instead of
  // being built on each call.
  static const std::vector<SolutionFlow> noFlows;
  static const spectrum::ProblemIdMapping noMapping;
  const ServerNode& node = in.node;
  for (const Problem& problem : node.problems) {
    const ProblemIdentity identity = ProblemIdentity::of(problem);
    SolutionFlowIssueLocator missing{.nodeId = node.id,
                                     .problemContentId = identity.uuid,
                                     .scopeKind = SolutionFlowScopeKind::problem,
                                     .fieldPath = QStringLiteral("solutionFlow")};
    // Without a raw id there is nothing to look up, so the warning goes out with no scopeRefId.
    if (!identity.rawId) {
      out.push_back(nodeIssue(QString::fromUtf8(kMissingFlowText), IssueSource::solutionFlow, missing));
      continue;
    }
    const spectrum::ProblemIdMapping& mapping = in.idMapping ? *in.idMapping : noMapping;
    // Declared outside the branch because flow may point into it until addFlowIssues has run.
    std::optional<SolutionFlow> resolved;
    const SolutionFlow* flow = nullptr;
    if (in.flowScopes) {
      flow = in.flowScopes->findQuestionFlow(mapping, *identity.rawId);
    } else {
      resolved =
          node_sessions::resolveProblemSolutionFlow(in.flows ? *in.flows : noFlows, mapping, *identity.rawId);
      if (resolved) flow = &*resolved;
    }
    if (!flow) {
      missing.scopeRefId = *identity.rawId;
      out.push_back(nodeIssue(QString::fromUtf8(kMissingFlowText), IssueSource::solutionFlow, missing));
      continue;
    }
    addFlowIssues(*flow, node, identity.uuid, SolutionFlowScopeKind::problem, *identity.rawId, childIds, out);
  }
}

}  // namespace

NodeCheckResult collectNodeIssues(const NodeCheckInputs& in) {
  const ServerNode& node = in.node;
  std::vector<SolutionFlowIssue> out;
  const std::unordered_set<Uuid> contentIds = questionContentIds(node);
  if (in.markers) addModerationIssues(node, contentIds, *in.markers, out);
  if (in.contentNodeRefs) addDirtyContentRefIssue(node, contentIds, *in.contentNodeRefs, out);
  flow::IdSet childIds;
  // A given set replaces the node's own list even when it is empty, so a lecture whose childrenIds
  // are filled then gets no children warning.
  if (in.childIds) {
    childIds = *in.childIds;
  } else {
    for (const Uuid& id : node.childrenIds) childIds.insert(id);
  }
  switch (node.kind) {
    case ServerNodeKind::section:
      addLectureIssues(in, childIds, out);
      break;
    case ServerNodeKind::directory:
      addGuideIssues(node, out);
      break;
    case ServerNodeKind::problem:
      addQuestionIssues(in, childIds, out);
      break;
  }
  return NodeCheckResult(std::move(out));
}

// With one question or none the prefixes stay empty. Numbers follow the position in the node: if
// the second of three questions has no uuid, the others are still 1 and 3.
ProblemIssuePrefixes ProblemIssuePrefixes::forNode(const ServerNode& node) {
  ProblemIssuePrefixes prefixes;
  if (node.problems.size() <= 1) return prefixes;
  for (size_t i = 0; i < node.problems.size(); ++i) {
    const std::optional<QString> id = ProblemIdentity::of(node.problems[i]).uuidString;
    if (id && !id->isEmpty()) prefixes.byContentId.insert(*id, QStringLiteral("题目 %1：").arg(i + 1));
  }
  return prefixes;
}

// Gives an empty string for no id or an unknown one, so the result can be put before a message
// unconditionally. The lookup relies on text() giving the same form as the uuidString used as key
// in forNode.
QString ProblemIssuePrefixes::of(const std::optional<Uuid>& problemContentId) const {
  return problemContentId ? byContentId.value(problemContentId->text()) : QString();
}

}  // namespace vorlen::node_checks
