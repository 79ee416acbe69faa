#pragma once
// What the workspace's node cards show beyond the document, each from a holder that its owner fills:
// a rollback compare's diff fills and ghosts (none while not comparing), the author's device-local
// flags and remarks, and the node check whose warnings the card's warning icon tells. Until their
// owners land the first two start empty; the check is the node checks over the working document.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "flow/model/flow_issue.h"
#include "frame/state/state.h"
#include "node/sessions/rollback_state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/workspace/node_card_look.h"

namespace vorlen::workspace {

// The compare of the working version with a snapshot, as the tree shows it.
struct RollbackCompareMarks {
  std::unordered_map<Uuid, NodeDiffStatus> mergedDiff;  // absent: unchanged
  spectrum::IdSet ghostIds;
  // The working nodes with the ghosts; none: the document's own index.
  std::shared_ptr<const spectrum::MindMapIndex> index;
  bool operator==(const RollbackCompareMarks&) const = default;
  NodeDiffStatus statusOf(const Uuid& id) const;
};
// While rollback mode is on, its merged statuses over the diff index of the working document.
std::optional<RollbackCompareMarks> rollbackCompareMarksOf(const node_sessions::RollbackState& rollback,
                                                           const spectrum::EditMindmapState* state);
class RollbackCompareNotifier : public state::Notifier<std::optional<RollbackCompareMarks>> {
 public:
  std::optional<RollbackCompareMarks> build(state::Ref ref) override;
  // None leaves rollback mode.
  void set(std::optional<RollbackCompareMarks> marks) { setState(std::move(marks)); }
};
extern const state::NotifierHolder<RollbackCompareNotifier> rollbackCompareProvider;

// Whether the working node differs from what the cloud has: changed or pending in the working document,
// unknown to the cloud copy, or holding a question that was never uploaded.
bool nodeChangedSinceSync(const spectrum::EditMindmapState& state, const ServerNode& node);

struct NodeWorkflowMarks {
  spectrum::IdSet flaggedIds;
  std::unordered_map<Uuid, QString> remarks;
  bool operator==(const NodeWorkflowMarks&) const = default;
};
// The route's spectrum's device-local marks while the editor shows them (never in errata); a remark of
// blanks counts as none.
class NodeWorkflowMarksNotifier : public state::Notifier<NodeWorkflowMarks> {
 public:
  NodeWorkflowMarks build(state::Ref ref) override;
  void set(NodeWorkflowMarks marks) { setState(std::move(marks)); }
};
extern const state::NotifierHolder<NodeWorkflowMarksNotifier> nodeWorkflowMarksProvider;

// The issues of a node's check in the working document.
using NodeIssueCheck =
    std::function<std::vector<flow::SolutionFlowIssue>(const spectrum::EditMindmapState&, const ServerNode&)>;
extern const state::Holder<NodeIssueCheck> nodeIssueCheckProvider;

// The warnings (hints dropped), each after its question's label "题目 <n>：" when the node has more than
// one question (unless the message begins with it already), joined by line breaks; empty when none.
QString blockingIssueText(const std::vector<flow::SolutionFlowIssue>& issues, const ServerNode& node);

// The blocking issue text of each node of the list by the check, made side by side on the thread pool
// (a large tree's cards are checked at every rebuild); the nodes outlive the texts' use.
using BlockingIssueTexts = std::unordered_map<const ServerNode*, QString>;
BlockingIssueTexts blockingIssueTexts(const NodeIssueCheck& check, const spectrum::EditMindmapState& state,
                                      const spectrum::NodeList& nodes);

}  // namespace vorlen::workspace
