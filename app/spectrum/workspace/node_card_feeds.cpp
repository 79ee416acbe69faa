#include "spectrum/workspace/node_card_feeds.h"

#include <QStringList>

#include "spectrum/document/editor_route.h"
#include "spectrum/document/workflow_marks.h"

namespace vorlen::workspace {

NodeDiffStatus RollbackCompareMarks::statusOf(const Uuid& id) const {
  const auto found = mergedDiff.find(id);
  return found == mergedDiff.end() ? NodeDiffStatus::unchanged : found->second;
}

const state::NotifierHolder<RollbackCompareNotifier> rollbackCompareProvider(
    QStringLiteral("rollbackCompareProvider"), state::Life::keepAlive);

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
    if (uuid && !remark.trimmed().isEmpty()) marks.remarks.emplace(*uuid, remark);
  }
  return marks;
}

const state::NotifierHolder<NodeWorkflowMarksNotifier> nodeWorkflowMarksProvider(
    QStringLiteral("nodeWorkflowMarksProvider"), state::Life::keepAlive);

const state::Holder<NodeIssueCheck> nodeIssueCheckProvider(
    QStringLiteral("nodeIssueCheckProvider"),
    [](state::Ref) -> NodeIssueCheck {
      return [](const spectrum::EditMindmapState&, const ServerNode&) {
        return std::vector<flow::SolutionFlowIssue>{};
      };
    },
    state::Life::keepAlive);

QString blockingIssueText(const std::vector<flow::SolutionFlowIssue>& issues, const ServerNode& node) {
  QStringList messages;
  for (const flow::SolutionFlowIssue& issue : issues) {
    if (issue.severity != flow::IssueSeverity::warning) continue;
    QString label;
    if (node.problems.size() > 1 && issue.locator.problemContentId) {
      for (size_t i = 0; i < node.problems.size(); ++i) {
        const Problem& problem = node.problems[i];
        if (problem.contentId == issue.locator.problemContentId ||
            (problem.content && problem.content->id == *issue.locator.problemContentId)) {
          label = QStringLiteral("题目 %1：").arg(i + 1);
          break;
        }
      }
    }
    messages << (label.isEmpty() || issue.message.startsWith(label) ? issue.message : label + issue.message);
  }
  return messages.join(u'\n');
}

}  // namespace vorlen::workspace
