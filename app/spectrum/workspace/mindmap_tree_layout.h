#pragma once
// Where every part of the mind map goes: each root in root order, each node as a row (kind marker,
// optional order number, title card), question and lecture nodes with their children to the right on
// a trunk, guide nodes with theirs below on an axis. Nothing collapses; a node listed under several
// parents is drawn under each, and a node met again on its own path is drawn as a leaf. Card sizes are
// measured once per title and kept, so a layout after one edit measures one card.
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QStringList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "spectrum/document/mind_map_index.h"
#include "spectrum/document/structure_edges.h"
#include "spectrum/document/sync_plan.h"
#include "spectrum/workspace/node_card_paint.h"

namespace vorlen::workspace {

enum class ConnectorShape { first, straight, last };

// A card's title as shown: at most two lines, laid out once for painting.
struct CardText {
  // The whole title as plain text; empty for an untitled node.
  QString plainTitle;
  QStringList lines;
  std::vector<QStaticText> prepared;
  // The device-local remark under the title, at most four lines.
  std::vector<QStaticText> remark;
};

struct CardItem {
  QRectF rect;
  Uuid nodeId;
  std::optional<Uuid> parentId;  // none for a root
  ServerNodeKind kind = ServerNodeKind::problem;
  spectrum::NodeSyncVisualState syncState = spectrum::NodeSyncVisualState::synced;
  std::shared_ptr<const CardText> text;
  bool untitled = false;
  // The flag, the warning of blocking issues and the to-do count.
  NodeCardBadges badges;
  // Its place in the structure is being destroyed (recycled or detached): ringed in the destructive colour.
  bool destructive = false;
  // The blocking issues the warning tells on hover.
  QString issueText;
  // A rollback compare's fill, and whether the node is shown faded as removed.
  NodeDiffStatus diffStatus = NodeDiffStatus::unchanged;
  bool ghost = false;
};

struct MarkerItem {
  QRectF rect;
  ServerNodeKind kind;
};

struct IndexItem {
  QRectF rect;
  int number = 0;
};

struct ConnectorItem {
  QRectF rect;  // 40 x 20
  ConnectorShape shape;
  Uuid parentId;
  Uuid childId;
  // None: the tree's default line.
  std::optional<spectrum::BranchLinePaint> paint;
};

struct LineItem {
  QPointF from;
  QPointF to;
  double width;
  // The guide node whose axis this is; none for a trunk.
  std::optional<Uuid> axisOf = std::nullopt;
};

struct MindmapLayout {
  QSizeF size;
  std::vector<CardItem> cards;
  std::vector<MarkerItem> markers;
  std::vector<IndexItem> indexes;
  std::vector<ConnectorItem> connectors;
  std::vector<LineItem> lines;

  // The card under the point, or null.
  const CardItem* cardAt(const QPointF& point) const;
  // The first card of the node (under this parent, when one is given).
  const CardItem* cardOf(const Uuid& nodeId, const std::optional<Uuid>& parentId = std::nullopt) const;
};

struct LayoutOptions {
  bool showIndex = true;
  // Sync state per node; synced when absent.
  std::function<spectrum::NodeSyncVisualState(const ServerNode&)> syncStateOf;
  // The line of each parent-to-child edge; the default line when absent or none.
  std::function<std::optional<spectrum::BranchLinePaint>(const ServerNode& parent, const ServerNode& child)>
      branchLineOf;
  // Whether a node's card carries the destructive ring; none when absent.
  std::function<bool(const ServerNode&)> destructiveOf;
  // The author's flag on a node; none when absent.
  std::function<bool(const ServerNode&)> flaggedOf;
  // The node's blocking issues as one text; none when absent or empty.
  std::function<QString(const ServerNode&)> issueTextOf;
  // The author's remark shown under a node's title; none when absent or empty.
  std::function<QString(const ServerNode&)> remarkOf;
  // A rollback compare: the diff fill of each node and whether it is a ghost.
  std::function<NodeDiffStatus(const ServerNode&)> diffStatusOf;
  std::function<bool(const ServerNode&)> ghostOf;
  // The node presented last ("上次讲到这里"); none when absent.
  std::function<bool(const ServerNode&)> lastLecturedOf;
};

struct LayoutScratch;

class MindmapLayoutEngine {
 public:
  explicit MindmapLayoutEngine(QFont titleFont = QFont(), QFont indexFont = QFont());
  ~MindmapLayoutEngine();
  MindmapLayoutEngine(const MindmapLayoutEngine&) = delete;
  MindmapLayoutEngine& operator=(const MindmapLayoutEngine&) = delete;

  MindmapLayout layout(const spectrum::MindMapIndex& index, const LayoutOptions& options);
  void setFonts(const QFont& titleFont, const QFont& indexFont);
  // Keeps the measured cards when the fonts stay the same.
  void setFontsIfChanged(const QFont& titleFont, const QFont& indexFont);

  // Cards measured, for tests of the cache.
  int measuredCards() const { return measured_; }

  struct Card {
    QString rawTitle;  // the stored title, compared before it is read again
    spectrum::NodeSyncVisualState state;
    QSizeF size;
    std::shared_ptr<const CardText> text;
    bool untitled = false;
    NodeCardBadges badges;
    QString remark;
    bool diffFill = false;
    quint64 usedIn = 0;  // the last layout that drew it
    const ServerNode* node = nullptr;
  };
  // The node's card, measured when its title or look changed. The slot is the node's place in the
  // drawing order: the card drawn there last time is tried first.
  // `diffFill`: the card of a compare's fill, taller and at least 44 square.
  const Card& card(const ServerNode& node, spectrum::NodeSyncVisualState state, NodeCardBadges badges = {},
                   const QString& remark = {}, bool diffFill = false, size_t slot = SIZE_MAX);
  double indexWidth(int number);

 private:
  QFont titleFont_;
  QFont indexFont_;
  // By the node object: nodes that did not change are the same objects in the next document. A
  // reused address is checked by the title and the look before its card is used.
  std::unordered_map<const ServerNode*, Card> cards_;
  std::vector<double> indexWidths_;
  std::vector<Card*> drawn_;  // the cards of the last layout in drawing order
  std::unique_ptr<LayoutScratch> scratch_;
  quint64 layouts_ = 0;
  size_t usedCards_ = 0;  // by the current layout
  int measured_ = 0;
};

// The plain text of a node's title.
QString plainTitleOf(const ServerNode& node);

// A remark's font: the title's at 12 px.
QFont remarkFontOf(const QFont& titleFont);

}  // namespace vorlen::workspace
