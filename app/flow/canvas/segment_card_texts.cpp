/*
 * Turns a segment's edge counts and a match claim into the words on its card and the node its chip
 * draws. resolveMatchClaimTarget runs first and settles where the target comes from; the chip
 * test, the prefix and the chip node then branch on its usesNodeToken, so they agree that a token
 * outranks a looked-up node. The functions keep no state.
 */
#include "flow/canvas/segment_card_texts.h"

#include "runtime/json.h"

namespace vorlen::flow_canvas {

// The tests are independent, so tags combine: degrees 0 and 2 give 初始环节 and 包含分支, while a lone
// segment with 0 and 0 is both start and conclusion.
QStringList segmentGraphBadges(int inDegree, int outDegree) {
  QStringList tags;
  if (inDegree == 0) tags << QStringLiteral("初始环节");
  if (outDegree == 0) tags << QStringLiteral("最终结论");
  if (outDegree > 1) tags << QStringLiteral("包含分支");
  if (inDegree > 1) tags << QStringLiteral("包含合流");
  return tags;
}

QString formatHeaderTitle(const QString& title, const QStringList& tags) {
  if (tags.isEmpty()) return title;
  return title + QStringLiteral(" [") + tags.join(QStringLiteral(" / ")) + u']';
}

MatchClaimTarget resolveMatchClaimTarget(const SolutionMatchClaim& claim, const ChildNodeLookup& lookup) {
  MatchClaimTarget target;
  const QString token = claim.targetNodeToken.value_or(QString()).trimmed();
  target.usesNodeToken = !token.isEmpty();
  target.token = token;
  const QString title = claim.targetNodeTitle.value_or(QString()).trimmed();
  target.title = title.isEmpty() ? QString::fromUtf8(card_text::kLinkedNode) : title;
  target.kind = claim.targetNodeKind;
  // An empty std::function throws when called, so lookup is tested too; an id it cannot find
  // leaves resolvedNode empty and the chip hidden.
  if (!target.usesNodeToken && claim.targetSubtypeNodeId && lookup)
    target.resolvedNode = lookup(*claim.targetSubtypeNodeId);
  return target;
}

bool hasMatchClaimChip(const MatchClaimTarget& target) {
  return target.usesNodeToken || target.resolvedNode.has_value();
}

QString matchClaimPrefix(const MatchClaimTarget& target) {
  std::optional<ServerNodeKind> kind = target.usesNodeToken ? target.kind : std::nullopt;
  if (!target.usesNodeToken && target.resolvedNode) kind = target.resolvedNode->kind;
  if (!kind) return QStringLiteral("关联：");
  switch (*kind) {
    case ServerNodeKind::section:
      return QStringLiteral("精讲：");
    case ServerNodeKind::problem:
      return QStringLiteral("子题型：");
    case ServerNodeKind::directory:
      return QStringLiteral("导学：");
  }
  return QStringLiteral("关联：");
}

ServerNode matchClaimChipNode(const MatchClaimTarget& target) {
  if (!target.usesNodeToken && target.resolvedNode) return *target.resolvedNode;
  ServerNode node{.childrenIds = {}, .title = {}, .problems = {}};
  node.id = Uuid::fromText(QString::fromLatin1(card_text::kTokenNodeId));
  node.kind = target.kind.value_or(ServerNodeKind::problem);
  Json ops = Json::array();
  // Dumping through Json escapes quotes and backslashes in the title.
  ops.push_back(Json{{"insert", toStdString(target.title) + "\n"}});
  node.title = toQString(ops.dump());
  return node;
}

}  // namespace vorlen::flow_canvas
