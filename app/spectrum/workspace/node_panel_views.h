#pragma once
// Small views of the workspace's node editor panel: the read-only preview drawer that replaces the
// editor in preview mode, the badge that lists a node's pending issues, and the overlay that locks an
// editor whose node left the document (an undo removed it) until a redo brings it back.
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/model/flow_issue.h"
#include "frame/state/state.h"
#include "frame/values/moderation_locate.h"
#include "node/checks/node_checks.h"
#include "node/sessions/node_embed_context.h"

namespace vorlen::node_fields {
class PendingIssueRow;
}
namespace vorlen::views {
class IconButton;
}

namespace vorlen::workspace {

// "预览节点" with a close button over the node's read-only preview.
class NodePreviewDrawer : public QWidget {
  Q_OBJECT
 public:
  NodePreviewDrawer(state::StateContainer& container, node_sessions::NodeEmbedContext context,
                    std::function<void()> onClose, QWidget* parent = nullptr);
  views::IconButton* closeButton() const { return close_; }

 private:
  views::IconButton* close_ = nullptr;
};

struct PendingIssueBadgeInputs {
  std::vector<flow::SolutionFlowIssue> issues;
  std::optional<node_checks::ProblemIssuePrefixes> prefixes;
  std::function<std::optional<values::ModerationIssueLocateTarget>(const flow::SolutionFlowIssue&)> targetOf;
  std::function<bool(const values::ModerationIssueLocateTarget&)> canLocate;
  std::function<void(const values::ModerationIssueLocateTarget&)> locate;
};

// The issue's message after its question's prefix (when the node has prefixes and the message does not
// begin with it already).
QString prefixedIssueMessage(const flow::SolutionFlowIssue& issue,
                             const std::optional<node_checks::ProblemIssuePrefixes>& prefixes);
// "此节点有 <n> 项待处理问题".
QString pendingIssueBadgeTitle(int count);

// An alert in the primary colour: the title and one row per issue, in the issues' order.
class PendingIssueBadge : public QWidget {
  Q_OBJECT
 public:
  explicit PendingIssueBadge(PendingIssueBadgeInputs inputs, QWidget* parent = nullptr);
  std::vector<node_fields::PendingIssueRow*> rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<node_fields::PendingIssueRow*> rows_;
};

// Lies over its parent, fills it and swallows every press and key; the editors below stay as they are.
class NodeLockedOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit NodeLockedOverlay(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitParent();
  QWidget* card_ = nullptr;
};

}  // namespace vorlen::workspace
