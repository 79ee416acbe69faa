#include "spectrum/workspace/mindmap_tree_layout.h"

#include <QFontMetricsF>
#include <unordered_set>

#include "plain_text.h"
#include "spectrum/workspace/mindmap_tree_style.h"

namespace vorlen::workspace {

using spectrum::MindMapIndex;
using spectrum::NodeSyncVisualState;
namespace s = style;

QString plainTitleOf(const ServerNode& node) {
  QString text = richtext::deltaPlainTextWithPlaceholders(node.title);
  text.replace(u'\n', u' ');
  return text.trimmed();
}

const CardItem* MindmapLayout::cardAt(const QPointF& point) const {
  for (const CardItem& card : cards) {
    if (card.rect.contains(point)) return &card;
  }
  return nullptr;
}

const CardItem* MindmapLayout::cardOf(const Uuid& nodeId, const std::optional<Uuid>& parentId) const {
  for (const CardItem& card : cards) {
    if (card.nodeId == nodeId && (!parentId || card.parentId == parentId)) return &card;
  }
  return nullptr;
}

MindmapLayoutEngine::MindmapLayoutEngine(QFont titleFont, QFont indexFont) {
  setFonts(titleFont, indexFont);
}

void MindmapLayoutEngine::setFonts(const QFont& titleFont, const QFont& indexFont) {
  titleFont_ = titleFont;
  titleFont_.setPixelSize(s::kTitlePixelSize);
  indexFont_ = indexFont;
  indexFont_.setPixelSize(s::kIndexPixelSize);
  cards_.clear();
}

void MindmapLayoutEngine::setFontsIfChanged(const QFont& titleFont, const QFont& indexFont) {
  QFont title = titleFont, index = indexFont;
  title.setPixelSize(s::kTitlePixelSize);
  index.setPixelSize(s::kIndexPixelSize);
  if (title != titleFont_ || index != indexFont_) setFonts(titleFont, indexFont);
}

const MindmapLayoutEngine::Card& MindmapLayoutEngine::card(const ServerNode& node,
                                                           NodeSyncVisualState state) {
  QString title = plainTitleOf(node);
  const auto found = cards_.find(node.id);
  if (found != cards_.end() && found->second.state == state && found->second.title == title)
    return found->second;
  ++measured_;
  Card card;
  card.title = title;
  card.state = state;
  card.untitled = title.isEmpty();
  if (card.untitled) title = QStringLiteral("未命名节点");
  const QFontMetricsF metrics(titleFont_);
  const double limit = s::kCardMaxTextWidth;
  if (metrics.horizontalAdvance(title) <= limit) {
    card.lines = QStringList{title};
  } else {
    // The longest start that fits, then the rest shortened with an ellipsis.
    int low = 1, high = int(title.size());
    while (low < high) {
      const int mid = (low + high + 1) / 2;
      if (metrics.horizontalAdvance(title.left(mid)) <= limit) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    card.lines = QStringList{title.left(low), metrics.elidedText(title.mid(low), Qt::ElideRight, limit)};
  }
  double textWidth = 0;
  for (const QString& line : card.lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  if (state == NodeSyncVisualState::unsavedDraft) textWidth += s::kDraftIconSize + s::kDraftIconGap;
  card.size =
      QSizeF(std::max(s::kCardMinWidth, std::ceil(textWidth) + 2 * s::kCardPaddingX),
             std::max(s::kCardMinHeight, 2 * s::kCardPaddingY + card.lines.size() * metrics.lineSpacing()));
  return cards_.insert_or_assign(node.id, std::move(card)).first->second;
}

namespace {

enum class Column { none, right, below };

// One node as drawn at one place of the tree, measured relative to its own top-left corner.
struct Block {
  const ServerNode* node = nullptr;
  std::optional<Uuid> parent;
  int position = 1;
  bool guideItem = false;  // a guide node inside a child column: its row and its own axis, no padding
  double extraBottom = 0;
  // The row.
  double rowW = 0, rowH = 0, cardX = 0, cardY = 0, indexW = 0;
  QSizeF cardSize;
  // The children.
  Column column = Column::none;
  std::vector<int> kids;
  std::vector<double> kidY;  // within the column
  double colW = 0, colH = 0, colAnchor = 0;
  // The whole.
  double w = 0, h = 0, anchor = 0;
  double rowX = 0, rowY = 0, colX = 0, colY = 0;
};

class Builder {
 public:
  Builder(const MindMapIndex& index, const LayoutOptions& options, const QFontMetricsF& indexMetrics,
          std::function<QSizeF(const ServerNode&, NodeSyncVisualState)> cardSize)
      : index_(index), options_(options), indexMetrics_(indexMetrics), cardSize_(std::move(cardSize)) {}

  std::vector<Block> blocks;

  int measure(const ServerNode& node, std::optional<Uuid> parent, int position, bool guideItem,
              double extraBottom) {
    const int at = int(blocks.size());
    blocks.emplace_back();
    {
      Block& b = blocks[size_t(at)];
      b.node = &node;
      b.parent = parent;
      b.position = position;
      b.guideItem = guideItem;
      b.extraBottom = extraBottom;
      measureRow(b);
    }
    const bool directory = node.kind == ServerNodeKind::directory;
    // A node on its own path is a leaf here: its children are drawn where the path began.
    const bool cycle = path_.count(node.id) != 0;
    const spectrum::NodeList& children = cycle ? kNone : index_.childrenOf(node.id);
    if (!children.empty()) {
      path_.insert(node.id);
      std::vector<int> kids;
      int i = 0;
      for (const spectrum::NodePtr& child : children) {
        const bool guide = child->kind == ServerNodeKind::directory;
        kids.push_back(measure(*child, node.id, ++i, guide, guide && !directory ? s::kGuideChildBottom : 0));
      }
      path_.erase(node.id);
      Block& b = blocks[size_t(at)];
      b.kids = std::move(kids);
      b.column = directory ? Column::below : Column::right;
      measureColumn(b);
    }
    compose(blocks[size_t(at)]);
    return at;
  }

 private:
  void measureRow(Block& b) {
    NodeSyncVisualState state =
        options_.syncStateOf ? options_.syncStateOf(*b.node) : NodeSyncVisualState::synced;
    b.cardSize = cardSize_(*b.node, state);
    double x = s::kMarkerSize + s::kMarkerGap;
    if (options_.showIndex) {
      b.indexW = indexMetrics_.horizontalAdvance(QString::number(b.position));
      x += b.indexW + s::kIndexGap;
    }
    b.cardX = x;
    b.rowW = x + b.cardSize.width();
    b.rowH = std::max({b.cardSize.height(), s::kMarkerSize, indexMetrics_.height()});
    b.cardY = (b.rowH - b.cardSize.height()) / 2;
  }

  void measureColumn(Block& b) {
    const size_t n = b.kids.size();
    double y = 0, widest = 0;
    b.kidY.clear();
    for (int kid : b.kids) {
      const Block& k = blocks[size_t(kid)];
      b.kidY.push_back(y);
      y += k.h;
      widest = std::max(widest, s::kConnectorWidth + k.w);
    }
    b.colH = y;
    const double firstAnchor = b.kidY.front() + blocks[size_t(b.kids.front())].anchor;
    const double lastAnchor = b.kidY.back() + blocks[size_t(b.kids.back())].anchor;
    if (b.column == Column::right) {
      const double inset = n >= 2 ? s::kTrunkInset : 0;
      b.colW = inset + widest;
      b.colAnchor = n >= 2 ? (firstAnchor + lastAnchor) / 2 : firstAnchor;
    } else {
      b.colW = s::kDirectoryAxisX + widest;
      b.colAnchor = 0;
    }
  }

  void compose(Block& b) {
    const double rowAnchor = b.cardY + b.cardSize.height() / 2;
    const bool padded = !b.guideItem;
    const double pad = padded ? s::kBranchPad : 0;
    if (b.column == Column::right) {
      const double anchor = std::max(rowAnchor, b.colAnchor);
      b.rowY = pad + anchor - rowAnchor;
      b.colY = pad + anchor - b.colAnchor;
      b.rowX = 0;
      b.colX = b.rowW;
      b.w = b.rowW + b.colW;
      b.h = std::max(b.rowY + b.rowH, b.colY + b.colH) + pad;
      b.anchor = pad + anchor;
      return;
    }
    b.rowX = 0;
    b.rowY = pad;
    b.anchor = pad + rowAnchor;
    if (b.column == Column::below) {
      // The axis falls straight below the card's centre.
      const double cardCentre = b.cardX + b.cardSize.width() / 2;
      b.colX = cardCentre - s::kDirectoryAxisX;
      b.colY = pad + b.rowH;
      b.w = std::max(b.rowW, b.colX + b.colW);
      b.h = b.colY + b.colH + b.extraBottom + pad;
    } else {
      b.w = b.rowW;
      b.h = pad + b.rowH + b.extraBottom + pad;
    }
  }

  static inline const spectrum::NodeList kNone{};
  const MindMapIndex& index_;
  const LayoutOptions& options_;
  const QFontMetricsF& indexMetrics_;
  std::function<QSizeF(const ServerNode&, NodeSyncVisualState)> cardSize_;
  std::unordered_set<Uuid> path_;
};

class Emitter {
 public:
  Emitter(const std::vector<Block>& blocks, MindmapLayout& out, const LayoutOptions& options)
      : blocks_(blocks), out_(out), options_(options) {}

  void place(int at, double ox, double oy) {
    const Block& b = blocks_[size_t(at)];
    const double rowLeft = ox + b.rowX, rowTop = oy + b.rowY;
    const double centreY = rowTop + b.cardY + b.cardSize.height() / 2;
    out_.markers.push_back(MarkerItem{
        QRectF(rowLeft, centreY - s::kMarkerSize / 2, s::kMarkerSize, s::kMarkerSize), b.node->kind});
    if (options_.showIndex) {
      out_.indexes.push_back(
          IndexItem{QRectF(rowLeft + s::kMarkerSize + s::kMarkerGap, rowTop, b.indexW, b.rowH), b.position});
    }
    const QRectF cardRect(rowLeft + b.cardX, rowTop + b.cardY, b.cardSize.width(), b.cardSize.height());
    cards_.push_back({cardRect, b.node, b.parent});
    if (b.column == Column::none) return;
    const double colLeft = ox + b.colX, colTop = oy + b.colY;
    const size_t n = b.kids.size();
    if (b.column == Column::right) {
      const double inset = n >= 2 ? s::kTrunkInset : 0;
      for (size_t i = 0; i < n; ++i) {
        const Block& k = blocks_[size_t(b.kids[i])];
        const double anchor = colTop + b.kidY[i] + k.anchor;
        const ConnectorShape shape = n < 2 || (i > 0 && i + 1 < n) ? ConnectorShape::straight
                                     : i == 0                      ? ConnectorShape::first
                                                                   : ConnectorShape::last;
        out_.connectors.push_back(ConnectorItem{QRectF(colLeft + inset, anchor - s::kConnectorHeight / 2,
                                                       s::kConnectorWidth, s::kConnectorHeight),
                                                shape, b.node->id, k.node->id});
        place(b.kids[i], colLeft + inset + s::kConnectorWidth, colTop + b.kidY[i]);
      }
      if (n >= 2) {
        const double first =
            colTop + b.kidY.front() + blocks_[size_t(b.kids.front())].anchor + s::kConnectorRadius;
        const double last =
            colTop + b.kidY.back() + blocks_[size_t(b.kids.back())].anchor - s::kConnectorRadius;
        out_.lines.push_back(LineItem{QPointF(colLeft + s::kTrunkInset, first),
                                      QPointF(colLeft + s::kTrunkInset, last), s::kTrunkWidth});
        const double mid = (first + last) / 2;
        out_.lines.push_back(
            LineItem{QPointF(colLeft, mid), QPointF(colLeft + s::kTrunkInset, mid), s::kTrunkWidth});
      }
      return;
    }
    const double axisX = colLeft + s::kDirectoryAxisX;
    double lastAnchor = colTop;
    for (size_t i = 0; i < n; ++i) {
      const Block& k = blocks_[size_t(b.kids[i])];
      const double anchor = colTop + b.kidY[i] + k.anchor;
      lastAnchor = anchor;
      out_.connectors.push_back(ConnectorItem{
          QRectF(axisX, anchor - s::kConnectorHeight / 2, s::kConnectorWidth, s::kConnectorHeight),
          ConnectorShape::straight, b.node->id, k.node->id});
      place(b.kids[i], axisX + s::kConnectorWidth, colTop + b.kidY[i]);
    }
    out_.lines.push_back(LineItem{QPointF(axisX, colTop), QPointF(axisX, lastAnchor), s::kAxisWidth});
    const double cardBottom = cardRect.bottom();
    if (colTop > cardBottom) {
      out_.lines.push_back(
          LineItem{QPointF(cardRect.center().x(), cardBottom), QPointF(axisX, colTop), s::kAxisWidth});
    }
  }

  struct PlacedCard {
    QRectF rect;
    const ServerNode* node;
    std::optional<Uuid> parent;
  };
  std::vector<PlacedCard> cards_;

 private:
  const std::vector<Block>& blocks_;
  MindmapLayout& out_;
  const LayoutOptions& options_;
};

}  // namespace

MindmapLayout MindmapLayoutEngine::layout(const MindMapIndex& index, const LayoutOptions& options) {
  MindmapLayout out;
  const QFontMetricsF indexMetrics(indexFont_);
  auto cardSize = [this](const ServerNode& node, NodeSyncVisualState state) {
    return card(node, state).size;
  };
  Builder builder(index, options, indexMetrics, cardSize);
  std::vector<int> roots;
  int position = 0;
  for (const spectrum::NodePtr& root : index.roots()) {
    roots.push_back(builder.measure(*root, std::nullopt, ++position, false, 0));
  }
  Emitter emitter(builder.blocks, out, options);
  double y = s::kTreePadding, width = 0;
  for (int root : roots) {
    emitter.place(root, s::kTreePadding, y);
    y += builder.blocks[size_t(root)].h;
    width = std::max(width, builder.blocks[size_t(root)].w);
  }
  out.size = roots.empty() ? QSizeF() : QSizeF(width + 2 * s::kTreePadding, y + s::kTreePadding);
  out.cards.reserve(emitter.cards_.size());
  for (const auto& placed : emitter.cards_) {
    const Card& c = cards_.at(placed.node->id);
    out.cards.push_back(CardItem{placed.rect, placed.node->id, placed.parent, placed.node->kind, c.state,
                                 c.lines, c.untitled});
  }
  return out;
}

}  // namespace vorlen::workspace
