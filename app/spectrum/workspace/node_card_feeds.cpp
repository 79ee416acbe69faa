/*
 * Turns the rollback state, the device-local workflow marks and the node checks into lookups by
 * node. Two notifiers build their marks from watched providers and give an empty result when the
 * mode, capability or route they need is absent. The check is a function held by a provider; its
 * copies share one flow index, remade when a call brings another document. That index is written
 * without a lock, so blockingIssueTexts makes one call alone before it spreads the rest over
 * threads.
 */
#include "spectrum/workspace/node_card_feeds.h"

#include <QStringList>
#include <QtConcurrent/QtConcurrentMap>
#include <unordered_set>

#include "node/checks/node_checks.h"
#include "spectrum/document/diff_index.h"
#include "spectrum/document/document_seams.h"
#include "spectrum/document/edit_mindmap.h"

#include "spectrum/document/editor_route.h"
#include "spectrum/document/workflow_marks.h"

namespace vorlen::workspace {

NodeDiffStatus RollbackCompareMarks::statusOf(const Uuid& id) const {
  const auto found = mergedDiff.find(id);
  return found == mergedDiff.end() ? NodeDiffStatus::unchanged : found->second;
}

// The merged statuses are taken over as they are; the ghosts and the index come from a diff over
// the working, previous and cloud nodes. Without a loaded document the result is empty.
std::optional<RollbackCompareMarks> rollbackCompareMarksOf(const node_sessions::RollbackState& rollback,
                                                           const spectrum::EditMindmapState* state) {
  if (!rollback.enabled || !state) return std::nullopt;
  const spectrum::MindmapDocument& d = *state->document;
  const std::vector<ServerNode> current = spectrum::nodeValues(d.nodes);
  spectrum::DiffIndexInputs inputs{
      .currentNodes = &current,
      .currentRootOrder = d.rootNodeOrder,
      .detachedParents = d.detachedParents,
      .previousNodes = rollback.previousNodes() ? &*rollback.previousNodes() : nullptr,
      .previousRootOrder = rollback.previousRootOrder(),
      .hiddenIds = spectrum::hiddenIdsOf(d),
      .previousGhostIds = {},
      .syncedGhostIds = {},
      .syncedNodes = &state->spectrum->nodes,
      .syncedRootOrder = state->spectrum->rootNodeOrder};
  if (const SyncDiffSummary* summary = rollback.syncDiff()) inputs.previousGhostIds = summary->removedNodeIds;
  // Cloud-side ghosts are the hidden nodes plus the cloud nodes that the working document lacks:
  // with cloud nodes A, B and C, working nodes A and C and nothing hidden, the list is just B.
  inputs.syncedGhostIds.assign(inputs.hiddenIds.begin(), inputs.hiddenIds.end());
  std::unordered_set<Uuid> present;
  for (const ServerNode& node : current) present.insert(node.id);
  for (const ServerNode& node : state->spectrum->nodes) {
    if (!present.count(node.id)) inputs.syncedGhostIds.push_back(node.id);
  }
  spectrum::MindMapDiffIndex diff = spectrum::buildDiffMindMapIndex(inputs);
  // Copies of the marks share one index, and the defaulted comparison looks at its pointer, so two
  // separate builds are unequal even when their content matches.
  return RollbackCompareMarks{.mergedDiff = rollback.mergedDiff,
                              .ghostIds = std::move(diff.ghostIds),
                              .index = std::make_shared<const spectrum::MindMapIndex>(std::move(diff.index))};
}

std::optional<RollbackCompareMarks> RollbackCompareNotifier::build(state::Ref ref) {
  const node_sessions::RollbackState& rollback = ref.watch(node_sessions::rollbackProvider);
  if (!rollback.enabled) return std::nullopt;
  // The document is read, not watched, so the rollback state is the only dependency this build
  // registers.
  return rollbackCompareMarksOf(rollback, ref.read(spectrum::editMindmapProvider).valueOrNull());
}

const state::NotifierHolder<RollbackCompareNotifier> rollbackCompareProvider(
    QStringLiteral("rollbackCompareProvider"));

// Tries two id lookups first, then a scan of the cloud nodes, then the node's problems. The scan
// makes a call linear in the size of the cloud copy.
bool nodeChangedSinceSync(const spectrum::EditMindmapState& state, const ServerNode& node) {
  const spectrum::MindmapDocument& d = *state.document;
  if (d.changedNodeIds.count(node.id) || d.pendingNodeIds.count(node.id)) return true;
  const auto& cloud = state.spectrum->nodes;
  if (std::none_of(cloud.begin(), cloud.end(), [&](const ServerNode& n) { return n.id == node.id; }))
    return true;
  return std::any_of(node.problems.begin(), node.problems.end(),
                     [](const Problem& problem) { return !problem.contentId; });
}

NodeWorkflowMarks NodeWorkflowMarksNotifier::build(state::Ref ref) {
  if (!ref.watch(spectrum::mindmapEditorCapabilitiesProvider).showsWorkflowMarks) return {};
  const std::optional<qint64> spectrumId = ref.watch(spectrum::routeSpectrumIdProvider);
  if (!spectrumId) return {};
  NodeWorkflowMarks marks;
  for (const QString& id : ref.watch(spectrum::workflowFlagsProvider(*spectrumId))) {
    if (const auto uuid = Uuid::parse(id)) marks.flaggedIds.insert(*uuid);
  }
  for (const auto& [id, remark] : ref.watch(spectrum::workflowRemarksProvider(*spectrumId))) {
    const auto uuid = Uuid::parse(id);
    // Ids that do not parse are dropped. The remark is trimmed only for the blank test and is kept
    // as written.
    if (uuid && !remark.trimmed().isEmpty()) marks.remarks.emplace(*uuid, remark);
  }
  return marks;
}

const state::NotifierHolder<NodeWorkflowMarksNotifier> nodeWorkflowMarksProvider(
    QStringLiteral("nodeWorkflowMarksProvider"), state::Life::keepAlive);

namespace {

// The flows of the document last checked, by scope: every card of a tree asks about one document.
// Documents are not changed once made, so the document itself tells whether the index still holds.
class DocumentFlowScopes {
 public:
  // The reference holds until a call with another document remakes the index. Several threads may
  // call at once only when the index for their document is already there, as then nothing is
  // written.
  const richtext::SolutionFlowScopes& of(const spectrum::DocumentPtr& document) {
    if (!scopes_ || document_.lock() != document) {
      document_ = document;
      scopes_.emplace(document->solutionFlows);
    }
    return *scopes_;
  }

 private:
  // Weak, so that the cache keeps no old document alive. Once that document is gone, lock gives
  // null, which matches no live document, even one at the same address.
  std::weak_ptr<const spectrum::MindmapDocument> document_;
  std::optional<richtext::SolutionFlowScopes> scopes_;
};

}  // namespace

const state::Holder<NodeIssueCheck> nodeIssueCheckProvider(
    QStringLiteral("nodeIssueCheckProvider"),
    [](state::Ref ref) -> NodeIssueCheck {
      // A changed mapping makes a new check with an empty index; copies of one check share both
      // through these pointers.
      auto mapping =
          std::make_shared<const spectrum::ProblemIdMapping>(ref.watch(spectrum::problemIdMappingProvider));
      auto scopes = std::make_shared<DocumentFlowScopes>();
      return [mapping, scopes](const spectrum::EditMindmapState& state, const ServerNode& node) {
        const spectrum::MindmapDocument& d = *state.document;
        return node_checks::collectNodeIssues({.node = node,
                                               .contentNodeRefs = &d.problemContentNodeRefs,
                                               .idMapping = mapping.get(),
                                               .flows = &d.solutionFlows,
                                               .flowScopes = &scopes->of(state.document),
                                               .markers = &state.violationMarkers})
            .issues();
      };
    },
    state::Life::keepAlive);

QString blockingIssueText(const std::vector<flow::SolutionFlowIssue>& issues, const ServerNode& node) {
  QStringList messages;
  const node_checks::ProblemIssuePrefixes prefixes = node_checks::ProblemIssuePrefixes::forNode(node);
  for (const flow::SolutionFlowIssue& issue : issues) {
    if (issue.severity != flow::IssueSeverity::warning) continue;
    // With the label "题目 2：" a message "X" becomes "题目 2：X", and one that already starts with the
    // label stays as it is.
    const QString label = prefixes.of(issue.locator.problemContentId);
    messages << (label.isEmpty() || issue.message.startsWith(label) ? issue.message : label + issue.message);
  }
  return messages.join(u'\n');
}

BlockingIssueTexts blockingIssueTexts(const NodeIssueCheck& check, const spectrum::EditMindmapState& state,
                                      const spectrum::NodeList& nodes) {
  BlockingIssueTexts out;
  // Past this line there is at least one item, which front() and begin() + 1 below rely on.
  if (!check || nodes.empty()) return out;
  struct Item {
    const ServerNode* node;
    QString text;
  };
  std::vector<Item> items;
  items.reserve(nodes.size());
  for (const spectrum::NodePtr& node : nodes) items.push_back({node.get(), {}});
  const auto checkOne = [&](Item& item) {
    item.text = blockingIssueText(check(state, *item.node), *item.node);
  };
  // The first on this thread: the check makes what every node shares of the document on its first call.
  checkOne(items.front());
  // Blocks until all items are done, so what checkOne captures by reference stays valid. Each call
  // writes only its own item's text; for a single node the range is empty.
  QtConcurrent::blockingMap(items.begin() + 1, items.end(), checkOne);
  out.reserve(items.size());
  for (Item& item : items) out.emplace(item.node, std::move(item.text));
  return out;
}

}  // namespace vorlen::workspace
