#pragma once
// The issues an author must fix on one node before publishing: the moderation's findings on the node
// and its questions, dirty content references, and by kind what the node must or must not hold, with
// the warnings of its solution flows. Absent inputs count as empty; nothing here throws.
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "flow/model/flow_issue.h"
#include "flow/model/id_index.h"
#include "records.h"
#include "richtext/solution_flow_scopes.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::node_checks {

inline constexpr char kDirtyContentRefText[] = "存在失效的节点引用，请重新绑定";
inline constexpr char kDirtyFlowRefText[] = "存在失效的子题型引用，请重新绑定";
inline constexpr char kLectureChildrenText[] =
    "精讲不应含结构子（childrenIds / pending childLinks），请改用正文引用";
inline constexpr char kGuideProblemsText[] = "导学节点不应包含题目，请移除题列表";
inline constexpr char kGuideIntroText[] = "建议填写导学引导语";
inline constexpr char kMissingFlowText[] = "未添加Vorlen";

// Unmodifiable once made.
class NodeCheckResult {
 public:
  explicit NodeCheckResult(std::vector<flow::SolutionFlowIssue> issues = {}) : issues_(std::move(issues)) {}
  const std::vector<flow::SolutionFlowIssue>& issues() const { return issues_; }
  bool empty() const { return issues_.empty(); }
  bool operator==(const NodeCheckResult&) const = default;

 private:
  std::vector<flow::SolutionFlowIssue> issues_;
};

struct NodeCheckInputs {
  // As the author sees it: rebuilt from the open editors while it is edited.
  const ServerNode& node;
  // The effective children (pending links included); none: the node's stored children.
  std::optional<flow::IdSet> childIds;
  const std::vector<ProblemContentNodeRef>* contentNodeRefs = nullptr;
  const spectrum::ProblemIdMapping* idMapping = nullptr;
  // With the node's unsaved drafts in place.
  const std::vector<SolutionFlow>* flows = nullptr;
  // The same flows by scope, when the caller checks many nodes of one list.
  const richtext::SolutionFlowScopes* flowScopes = nullptr;
  const std::vector<ViolationMarker>* markers = nullptr;
};

// Moderation findings, then dirty content references, then the rules of the node's kind.
NodeCheckResult collectNodeIssues(const NodeCheckInputs& inputs);

// "题目 <n>：" by the content id text of each question, n counting from 1 in list order; empty for a
// node with at most one question. Questions without a content id are skipped but counted.
struct ProblemIssuePrefixes {
  QHash<QString, QString> byContentId;
  static ProblemIssuePrefixes forNode(const ServerNode& node);
  // The prefix of the question, or an empty text.
  QString of(const std::optional<Uuid>& problemContentId) const;
};

}  // namespace vorlen::node_checks
