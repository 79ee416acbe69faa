#pragma once
// The row of a logical segment's card that names the child node a reader can drill into from the step
// (the first match claim's target): a chip with "更换" and "取消", or "关联子节点" when there is none.
// Picking goes through the child node picker, clearing through a confirmation; both report a new claim list.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/canvas/segment_card_texts.h"
#include "frame/state/state.h"
#include "node/sessions/child_node_catalog.h"
#include "records.h"

namespace vorlen::flow_views {

// The state the row's catalog reads, and the node whose children are offered.
struct ClaimCatalogScope {
  QPointer<state::StateContainer> container;
  node_sessions::ChildCatalogScope node;
};

// The first claim's target as the row shows it: the step card's resolution and the child's sync state.
struct MatchClaimTargetResolution {
  flow_canvas::MatchClaimTarget target;
  std::optional<spectrum::NodeSyncVisualState> syncState;
};
MatchClaimTargetResolution resolveMatchClaimTarget(const ClaimCatalogScope& scope,
                                                   const SolutionMatchClaim* claim);

// The chip of a resolved target: its kind's prefix, the node's title and its sync state; tappable when a
// tap action is given and the target is a resolved child (a token's node only shows).
class MatchClaimTargetChip : public QWidget {
  Q_OBJECT
 public:
  MatchClaimTargetChip(const MatchClaimTargetResolution& resolution, std::function<void()> onTap,
                       QWidget* actions, QWidget* parent = nullptr);
};

// "更换" and "取消", small ghost buttons with their tooltips.
QWidget* matchClaimTargetActions(std::function<void()> onReplace, std::function<void()> onCancel);

struct MatchClaimTargetRowInputs {
  std::vector<SolutionMatchClaim> claims;
  std::function<void(std::vector<SolutionMatchClaim>)> onClaimsChanged;
  ClaimCatalogScope catalogScope;
  // A tap on a resolved target's chip; none: the chip does not take taps.
  std::function<void(const ServerNode&)> onOpenMatchTarget;
};

class MatchClaimTargetRow : public QWidget {
  Q_OBJECT
 public:
  explicit MatchClaimTargetRow(MatchClaimTargetRowInputs inputs, QWidget* parent = nullptr);
  void setInputs(MatchClaimTargetRowInputs inputs);
  const MatchClaimTargetRowInputs& inputs() const { return in_; }

  // Picks a child and reports the new claims; nothing when the row went meanwhile or nothing was picked.
  QCoro::Task<void> pickMatchTarget();
  // Asks, then reports the claims without target; only "确认" clears.
  QCoro::Task<void> clearMatchTarget();

 private:
  void rebuild();
  void watchCatalog();

  MatchClaimTargetRowInputs in_;
  QWidget* content_ = nullptr;
  QPointer<state::Subscription> watch_;
};

// The confirmation "确认取消关联": true only for "确认".
QCoro::Task<bool> confirmClearMatchTarget(QWidget* context);

// The picked child of the scope's node, or nothing: a toast when the node cannot be resolved or has no
// children, else the picker "选择子节点".
QCoro::Task<std::optional<ServerNode>> pickChildSubtype(QWidget* context, ClaimCatalogScope scope);

// The picker's list: the node's children as the catalog has them (the initial candidates stand in while
// the catalog has none during the first frame), a tap closes the dialog with the child.
class ChildNodePickerList : public QWidget {
  Q_OBJECT
 public:
  ChildNodePickerList(ClaimCatalogScope scope, std::vector<ServerNode> initialCandidates,
                      QWidget* parent = nullptr);
  const std::vector<ServerNode>& candidates() const { return shown_; }

 private:
  void rebuild();

  ClaimCatalogScope scope_;
  std::vector<ServerNode> initial_;
  std::vector<ServerNode> shown_;
  bool firstFrame_ = true;
  size_t identity_ = 0;
  QWidget* body_ = nullptr;
};

// The one-line title of a node (plain text of its title Delta).
QString nodeDisplayTitle(const ServerNode& node);

}  // namespace vorlen::flow_views
