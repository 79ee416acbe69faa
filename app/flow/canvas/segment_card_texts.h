#pragma once
// The words on a segment card: its graph tags, its header title with them, the target of its first match
// claim (the least resolution: the claim's token and title, else the child node that the claim's target
// id names) and the prefix that names the target's kind.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "records.h"

namespace vorlen::flow_canvas {

namespace card_text {
inline constexpr char kStemTitle[] = "题干线索整理";
inline constexpr char kStemBadge[] = "起点配置";
inline constexpr char kNoNarrative[] = "暂无叙述内容";
inline constexpr char kDerivation[] = "推导：";
inline constexpr char kOutput[] = "最终得出：";
inline constexpr char kNoStem[] = "当前题目暂无可用题干内容。";
inline constexpr char kExplanation[] = "线索说明";
inline constexpr char kLinkedNode[] = "关联节点";
// The display-only node of a token target.
inline constexpr char kTokenNodeId[] = "00000000-0000-4000-8000-000000000001";
}  // namespace card_text

// "初始环节" without incoming edges, "最终结论" without outgoing ones, "包含分支" with more than one
// outgoing, "包含合流" with more than one incoming: in this order.
QStringList segmentGraphBadges(int inDegree, int outDegree);
// The title alone, or the title, " [", the tags joined by " / " and "]".
QString formatHeaderTitle(const QString& title, const QStringList& tags);

struct MatchClaimTarget {
  bool usesNodeToken = false;
  QString token;
  QString title;
  std::optional<ServerNodeKind> kind;
  std::optional<ServerNode> resolvedNode;
};
// The child nodes of the card's node by id, for resolving a claim's target; none when the host gave none.
using ChildNodeLookup = std::function<std::optional<ServerNode>(const Uuid& nodeId)>;
// A token of spaces counts as none; only without a token is the target id looked up.
MatchClaimTarget resolveMatchClaimTarget(const SolutionMatchClaim& claim, const ChildNodeLookup& lookup);
// The chip shows when the claim names a token or resolved to a node.
bool hasMatchClaimChip(const MatchClaimTarget& target);
// "精讲：", "子题型：", "导学：" by the target's kind (the token's own, else the resolved node's); "关联："
// when none is known.
QString matchClaimPrefix(const MatchClaimTarget& target);
// The node the chip shows: the resolved node, or a display-only one for a token (the placeholder id, the
// token's kind or a question, the title as plain text).
ServerNode matchClaimChipNode(const MatchClaimTarget& target);

}  // namespace vorlen::flow_canvas
