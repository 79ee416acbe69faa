/*
 * Computes where everything on the mind map is drawn, in two passes over the tree. The builder
 * measures from the leaves up, giving each drawn place a block with sizes and offsets relative to
 * its own corner. The emitter then walks from the roots down, adds up those offsets and appends
 * markers, cards, connectors and lines in content coordinates. Text measuring is the part worth
 * saving, so cards are cached by node between layouts and measured again only when something they
 * show has changed. Blocks point into that cache, so unused cards may be dropped only after the
 * emitter is done.
 */
#include "spectrum/workspace/mindmap_tree_layout.h"

#include <QTextLayout>

#include <QFontMetricsF>
#include <algorithm>

#include "plain_text.h"
#include "spectrum/workspace/mindmap_tree_style.h"

namespace vorlen::workspace {

using spectrum::MindMapIndex;
using spectrum::NodeSyncVisualState;
namespace s = style;

QFont remarkFontOf(const QFont& titleFont) {
  QFont font = titleFont;
  font.setPixelSize(int(s::kRemarkPixelSize));
  return font;
}

// Line breaks become spaces before trimming, so a title made of nothing but breaks and spaces
// comes out empty and counts as untitled.
QString plainTitleOf(const ServerNode& node) {
  QString text = richtext::deltaPlainTextWithPlaceholders(node.title);
  text.replace(u'\n', u' ');
  return text.trimmed();
}

// Linear search in drawing order, where a parent comes before its children; null when the point
// lies on no card.
const CardItem* MindmapLayout::cardAt(const QPointF& point) const {
  for (const CardItem& card : cards) {
    if (card.rect.contains(point)) return &card;
  }
  return nullptr;
}

// Without a parent id this finds the first place where the node is drawn. With one it finds the
// place under that parent, and so never a root, whose card has no parent id.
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
  // Cached sizes and prepared texts were made with the old title font. Both containers are cleared
  // together because the slots point into the card cache.
  cards_.clear();
  drawn_.clear();
}

void MindmapLayoutEngine::setFontsIfChanged(const QFont& titleFont, const QFont& indexFont) {
  // The pixel sizes are forced before comparing, as the stored fonts have them too; otherwise a
  // caller's font of another size would look changed each time and empty the cache.
  QFont title = titleFont, index = indexFont;
  title.setPixelSize(s::kTitlePixelSize);
  index.setPixelSize(s::kIndexPixelSize);
  if (title != titleFont_ || index != indexFont_) setFonts(titleFont, indexFont);
}

// Returns the node's measured card, from the cache when possible. The cache key is the node's
// address, which says nothing about its content, so a hit also needs the same title, state,
// badges, remark and fill. The reference points into the cache and holds until the card is
// dropped.
const MindmapLayoutEngine::Card& MindmapLayoutEngine::card(const ServerNode& node, NodeSyncVisualState state,
                                                           NodeCardBadges badges, const QString& remark,
                                                           bool diffFill, size_t slot) {
  // Blocks are numbered in the same order in each layout, so while the tree's shape is unchanged
  // the slot already holds this node's card and the map lookup is saved.
  Card* hinted = slot < drawn_.size() && drawn_[slot] && drawn_[slot]->node == &node ? drawn_[slot] : nullptr;
  if (!hinted) {
    const auto found = cards_.find(&node);
    if (found != cards_.end()) hinted = &found->second;
  }
  // Filled in before the comparison, so a changed count causes a new measurement.
  badges.todoCount = node.todoCount ? int(*node.todoCount) : 0;
  if (hinted && hinted->state == state && hinted->rawTitle == node.title && hinted->badges == badges &&
      hinted->remark == remark && hinted->diffFill == diffFill) {
    // The stamp makes a node drawn at several places count once per layout; the sweep at the end
    // of layout() relies on this number.
    if (hinted->usedIn != layouts_) ++usedCards_;
    hinted->usedIn = layouts_;
    if (slot < drawn_.size()) drawn_[slot] = hinted;
    return *hinted;
  }
  ++usedCards_;
  ++measured_;
  Card card;
  card.usedIn = layouts_;
  card.node = &node;
  card.rawTitle = node.title;
  card.state = state;
  card.badges = badges;
  card.remark = remark;
  card.diffFill = diffFill;
  QString title = plainTitleOf(node);
  card.untitled = title.isEmpty();
  if (card.untitled) title = QStringLiteral("未命名节点");
  const QFontMetricsF metrics(titleFont_);
  const double limit = s::kCardMaxTextWidth;
  auto text = std::make_shared<CardText>();
  if (!card.untitled) text->plainTitle = title;
  if (metrics.horizontalAdvance(title) <= limit) {
    text->lines = QStringList{title};
  } else {
    // The longest start that fits, then the rest shortened with an ellipsis.
    int low = 1, high = int(title.size());
    // Binary search for the longest fitting start. Rounding the middle up is what ends the loop:
    // with low 1 and high 2, rounding down would try 1 forever. If 6 of 10 characters fit, it
    // tries 6, 8 and 7 and stops at 6. At least one character is kept even if it is too wide.
    while (low < high) {
      const int mid = (low + high + 1) / 2;
      if (metrics.horizontalAdvance(title.left(mid)) <= limit) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    text->lines = QStringList{title.left(low), metrics.elidedText(title.mid(low), Qt::ElideRight, limit)};
  }
  double textWidth = 0;
  for (const QString& line : text->lines) {
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    QStaticText prepared(line);
    // Plain text keeps a title that looks like markup from being interpreted. Preparing with the
    // drawing font does the text layout now rather than at the first paint.
    prepared.setTextFormat(Qt::PlainText);
    prepared.prepare(QTransform(), titleFont_);
    text->prepared.push_back(std::move(prepared));
  }
  double textHeight = double(text->lines.size()) * metrics.lineSpacing();
  if (!remark.isEmpty()) {
    // Wrapped to the title's limit; the last line cut when more is left.
    const QFont remarkFont = remarkFontOf(titleFont_);
    const QFontMetricsF remarkMetrics(remarkFont);
    QTextLayout wrap(remark, remarkFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrap.setTextOption(option);
    wrap.beginLayout();
    QStringList lines;
    for (int i = 0; i < s::kRemarkLines; ++i) {
      QTextLine line = wrap.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(limit);
      lines << remark.mid(line.textStart(), line.textLength());
    }
    // This extra line is created only to learn whether text remains. If so, the last kept line is
    // joined with all that is left and shortened again, so the ellipsis stands where the text
    // really breaks off.
    const QTextLine more = wrap.createLine();
    wrap.endLayout();
    if (more.isValid() && !lines.isEmpty())
      lines.last() =
          remarkMetrics.elidedText(lines.last() + remark.mid(more.textStart()), Qt::ElideRight, limit);
    for (const QString& line : lines) {
      textWidth = std::max(textWidth, remarkMetrics.horizontalAdvance(line));
      QStaticText prepared(line);
      prepared.setTextFormat(Qt::PlainText);
      prepared.prepare(QTransform(), remarkFont);
      text->remark.push_back(std::move(prepared));
    }
    textHeight += s::kRemarkGap + double(lines.size()) * remarkMetrics.lineSpacing();
  }
  card.text = std::move(text);
  // Icons and badges are added after the text was limited, so they widen the card and take no room
  // from the title.
  if (state == NodeSyncVisualState::unsavedDraft) textWidth += s::kDraftIconSize + s::kDraftIconGap;
  textWidth += nodeCardBadgesWidth(badges, titleFont_);
  card.size = QSizeF(
      std::max(s::kCardMinWidth, std::ceil(textWidth) + 2 * s::kCardPaddingX),
      std::max(s::kCardMinHeight, 2 * (diffFill ? s::kDiffCardPaddingY : s::kCardPaddingY) + textHeight));
  if (diffFill) card.size = card.size.expandedTo(QSizeF(s::kDiffCardMinSide, s::kDiffCardMinSide));
  // Replacing the value under an existing key leaves the entry where it is, so slots that already
  // point to it see the new card. The cache must keep its entries in place when others are added,
  // since blocks and slots hold their addresses.
  Card& kept = cards_.insert_or_assign(&node, std::move(card)).first->second;
  if (slot < drawn_.size()) drawn_[slot] = &kept;
  return kept;
}

double MindmapLayoutEngine::indexWidth(int number) {
  if (number < 0) return 0;
  // The table grows to the number asked for and measures only what is new: with 0 to 4 present,
  // asking for 12 measures 5 to 12.
  if (size_t(number) >= indexWidths_.size()) {
    const QFontMetricsF metrics(indexFont_);
    const size_t from = indexWidths_.size();
    indexWidths_.resize(size_t(number) + 1);
    for (size_t n = from; n < indexWidths_.size(); ++n) {
      indexWidths_[n] = metrics.horizontalAdvance(QString::number(qulonglong(n)));
    }
  }
  return indexWidths_[size_t(number)];
}

namespace {

// Where a node's children go: below it for a directory, to its right for other kinds, none when it
// has no children to draw.
enum class Column { none, right, below };

// One node as drawn at one place of the tree, measured relative to its own top-left corner.
struct Block {
  const ServerNode* node = nullptr;
  const ServerNode* parent = nullptr;  // none for a root
  int position = 1;
  bool guideItem = false;  // a guide node inside a child column: its row and its own axis, no padding
  // Extra room under a guide whose parent is not a directory; 0 for other blocks.
  double extraBottom = 0;
  // The row.
  double rowW = 0, rowH = 0, cardX = 0, cardY = 0, indexW = 0;
  QSizeF cardSize;
  const MindmapLayoutEngine::Card* card = nullptr;
  QString issueText;
  // The children.
  Column column = Column::none;
  // Indexes into the block list, not pointers, because the list can move in memory while it grows.
  std::vector<int> kids;
  std::vector<double> kidY;  // within the column
  double colW = 0, colH = 0, colAnchor = 0;
  // The whole.
  double w = 0, h = 0, anchor = 0;
  double rowX = 0, rowY = 0, colX = 0, colY = 0;
};

class Builder {
 public:
  Builder(std::vector<Block>& blocks, const MindMapIndex& index, const LayoutOptions& options,
          MindmapLayoutEngine& engine, double indexHeight)
      : blocks(blocks), index_(index), options_(options), engine_(engine), indexHeight_(indexHeight) {
    // Only an estimate: a node drawn at several places takes a block for each, so the list may
    // still grow during measuring.
    blocks.reserve(index.nodes().size() + 16);
  }

  // The blocks of the last layout stay allocated: the first `used` are this layout's.
  std::vector<Block>& blocks;
  size_t used = 0;

  // Measures a node with all below it and returns its block's index. The block is taken before the
  // children's, which gives parents lower numbers and keeps the numbering steady from one layout
  // to the next.
  int measure(const ServerNode& node, const ServerNode* parent, int position, bool guideItem,
              double extraBottom) {
    const int at = int(used++);
    if (size_t(at) == blocks.size()) {
      blocks.emplace_back();
    } else {
      // A fresh block that keeps the memory of its child lists.
      Block& reused = blocks[size_t(at)];
      std::vector<int> kids = std::move(reused.kids);
      std::vector<double> kidY = std::move(reused.kidY);
      kids.clear();
      kidY.clear();
      reused = Block{};
      reused.kids = std::move(kids);
      reused.kidY = std::move(kidY);
    }
    {
      Block& b = blocks[size_t(at)];
      b.node = &node;
      b.parent = parent;
      b.position = position;
      b.guideItem = guideItem;
      b.extraBottom = extraBottom;
      measureRow(b, size_t(at));
    }
    const bool directory = node.kind == ServerNodeKind::directory;
    // A node on its own path is a leaf here: its children are drawn where the path began.
    const bool cycle = std::find(path_.begin(), path_.end(), &node) != path_.end();
    const spectrum::NodeList& children = cycle ? kNone : index_.childrenOf(&node);
    if (!children.empty()) {
      path_.push_back(&node);
      // The children's blocks go on a stack shared by every level, so no list is made per node.
      const size_t base = kidStack_.size();
      int i = 0;
      for (const spectrum::NodePtr& child : children) {
        const bool guide = child->kind == ServerNodeKind::directory;
        const int kid = measure(*child, &node, ++i, guide, guide && !directory ? s::kGuideChildBottom : 0);
        kidStack_.push_back(kid);
      }
      path_.pop_back();
      // Fetched again by index, as measuring the children may have moved the list and left older
      // references dangling.
      Block& b = blocks[size_t(at)];
      b.kids.assign(kidStack_.begin() + std::ptrdiff_t(base), kidStack_.end());
      // Cuts the stack back to where this level began, so the parent finds just its own children
      // gathered so far.
      kidStack_.resize(base);
      b.column = directory ? Column::below : Column::right;
      measureColumn(b);
    }
    compose(blocks[size_t(at)]);
    return at;
  }

 private:
  // Lays out marker, optional number and card from left to right. A callback that is not set
  // counts as synced, without badges, remark or diff.
  void measureRow(Block& b, size_t slot) {
    NodeSyncVisualState state =
        options_.syncStateOf ? options_.syncStateOf(*b.node) : NodeSyncVisualState::synced;
    NodeCardBadges badges;
    badges.flag = options_.flaggedOf && options_.flaggedOf(*b.node);
    badges.bookmark = options_.lastLecturedOf && options_.lastLecturedOf(*b.node);
    if (options_.issueTextOf) {
      b.issueText = options_.issueTextOf(*b.node);
      badges.warning = !b.issueText.isEmpty();
    }
    const bool diffFill =
        options_.diffStatusOf && options_.diffStatusOf(*b.node) != NodeDiffStatus::unchanged;
    b.card = &engine_.card(*b.node, state, badges, options_.remarkOf ? options_.remarkOf(*b.node) : QString(),
                           diffFill, slot);
    b.cardSize = b.card->size;
    double x = s::kMarkerSize + s::kMarkerGap;
    if (options_.showIndex) {
      b.indexW = engine_.indexWidth(b.position);
      x += b.indexW + s::kIndexGap;
    }
    b.cardX = x;
    b.rowW = x + b.cardSize.width();
    // The tallest of the three sets the row's height, and the card is centred in it.
    b.rowH = std::max({b.cardSize.height(), s::kMarkerSize, indexHeight_});
    b.cardY = (b.rowH - b.cardSize.height()) / 2;
  }

  // Stacks the children without gaps; the space between them comes from each block's own padding.
  // Needs at least one child, as it reads the first and the last.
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
      // Midway between the first and the last child's anchor, whatever lies between: anchors at
      // 20, 60 and 180 give 100. A single child is met at its own anchor, so its connector runs
      // straight.
      b.colAnchor = n >= 2 ? (firstAnchor + lastAnchor) / 2 : firstAnchor;
    } else {
      b.colW = s::kDirectoryAxisX + widest;
      b.colAnchor = 0;
    }
  }

  // Joins the row and its column of children into one block. The children must be measured
  // already.
  void compose(Block& b) {
    const double rowAnchor = b.cardY + b.cardSize.height() / 2;
    const bool padded = !b.guideItem;
    const double pad = padded ? s::kBranchPad : 0;
    if (b.column == Column::right) {
      // The anchor that lies lower decides, and the other part is pushed down to it. With the
      // row's at 18 and the column's at 50, the row moves down by 32 and the column stays, so
      // neither rises above the block's top.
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
  MindmapLayoutEngine& engine_;
  double indexHeight_;
  std::vector<const ServerNode*> path_;  // from the root down to the node being measured
  std::vector<int> kidStack_;
};

// Turns the measured blocks into drawable items; it only reads the blocks and appends to the
// layout.
class Emitter {
 public:
  Emitter(const std::vector<Block>& blocks, MindmapLayout& out, const LayoutOptions& options)
      : blocks_(blocks), out_(out), options_(options) {}

  // Places the block with its top-left corner at (ox, oy), then its children at offsets from
  // there.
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
    const MindmapLayoutEngine::Card& c = *b.card;
    // The reference is good only until the next card is appended, so the parent id is set before
    // any child is placed. The text is shared with the cached card, not copied.
    CardItem& card = out_.cards.emplace_back(
        CardItem{cardRect, b.node->id, std::nullopt, b.node->kind, c.state, c.text, c.untitled, c.badges,
                 options_.destructiveOf && options_.destructiveOf(*b.node), b.issueText,
                 options_.diffStatusOf ? options_.diffStatusOf(*b.node) : NodeDiffStatus::unchanged,
                 options_.ghostOf && options_.ghostOf(*b.node)});
    if (b.parent) card.parentId = b.parent->id;
    if (b.column == Column::none) return;
    const double colLeft = ox + b.colX, colTop = oy + b.colY;
    const size_t n = b.kids.size();
    if (b.column == Column::right) {
      const double inset = n >= 2 ? s::kTrunkInset : 0;
      for (size_t i = 0; i < n; ++i) {
        const Block& k = blocks_[size_t(b.kids[i])];
        const double anchor = colTop + b.kidY[i] + k.anchor;
        // Only the ends of a column of two or more bend into the trunk: four children give first,
        // straight, straight, last, and one child gives straight.
        const ConnectorShape shape = n < 2 || (i > 0 && i + 1 < n) ? ConnectorShape::straight
                                     : i == 0                      ? ConnectorShape::first
                                                                   : ConnectorShape::last;
        out_.connectors.push_back(ConnectorItem{QRectF(colLeft + inset, anchor - s::kConnectorHeight / 2,
                                                       s::kConnectorWidth, s::kConnectorHeight),
                                                shape, b.node->id, k.node->id, lineOf(*b.node, *k.node)});
        place(b.kids[i], colLeft + inset + s::kConnectorWidth, colTop + b.kidY[i]);
      }
      if (n >= 2) {
        // The trunk stops one radius short of the outer anchors at both ends, leaving that stretch
        // to the curved connectors.
        const double first =
            colTop + b.kidY.front() + blocks_[size_t(b.kids.front())].anchor + s::kConnectorRadius;
        const double last =
            colTop + b.kidY.back() + blocks_[size_t(b.kids.back())].anchor - s::kConnectorRadius;
        out_.lines.push_back(LineItem{QPointF(colLeft + s::kTrunkInset, first),
                                      QPointF(colLeft + s::kTrunkInset, last), s::kTrunkWidth});
        // The radius cancels out here, so this is the midpoint of the outer anchors, the height to
        // which compose() brought the card's centre. The short line from the card therefore meets
        // the trunk level.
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
          ConnectorShape::straight, b.node->id, k.node->id, lineOf(*b.node, *k.node)});
      place(b.kids[i], axisX + s::kConnectorWidth, colTop + b.kidY[i]);
    }
    // The axis ends at the last child's connector, not at the column's bottom. The guide's id
    // marks the line as part of that guide's axis.
    out_.lines.push_back(
        LineItem{QPointF(axisX, colTop), QPointF(axisX, lastAnchor), s::kAxisWidth, b.node->id});
    const double cardBottom = cardRect.bottom();
    // When the marker or the number is taller than the card, the row reaches below it: a 32 high
    // card in a 40 high row leaves 4 to bridge. The stub is vertical because the axis lies under
    // the card's centre.
    if (colTop > cardBottom) {
      out_.lines.push_back(LineItem{QPointF(cardRect.center().x(), cardBottom), QPointF(axisX, colTop),
                                    s::kAxisWidth, b.node->id});
    }
  }

 private:
  std::optional<spectrum::BranchLinePaint> lineOf(const ServerNode& parent, const ServerNode& child) const {
    return options_.branchLineOf ? options_.branchLineOf(parent, child) : std::nullopt;
  }

  const std::vector<Block>& blocks_;
  MindmapLayout& out_;
  const LayoutOptions& options_;
};

}  // namespace

// What a layout builds and drops, kept so that the next one finds its memory in place.
struct LayoutScratch {
  std::vector<Block> blocks;
};

// Defined here because destroying the scratch memory needs its complete type, which only this file
// has.
MindmapLayoutEngine::~MindmapLayoutEngine() = default;

MindmapLayout MindmapLayoutEngine::layout(const MindMapIndex& index, const LayoutOptions& options) {
  MindmapLayout out;
  // The new number is the stamp that marks cards as used in this layout, so it has to change
  // before any card is asked for.
  ++layouts_;
  usedCards_ = 0;
  if (!scratch_) scratch_ = std::make_unique<LayoutScratch>();
  Builder builder(scratch_->blocks, index, options, *this, QFontMetricsF(indexFont_).height());
  std::vector<int> roots;
  int position = 0;
  for (const spectrum::NodePtr& root : index.roots()) {
    // All roots are measured before anything is placed. A root is never treated as a guide item,
    // so even a directory gets its padding here.
    roots.push_back(builder.measure(*root, nullptr, ++position, false, 0));
  }
  Emitter emitter(builder.blocks, out, options);
  const size_t count = builder.used;
  out.markers.reserve(count);
  out.indexes.reserve(options.showIndex ? count : 0);
  out.connectors.reserve(count);
  out.cards.reserve(count);
  out.lines.reserve(count);
  double y = s::kTreePadding, width = 0;
  for (int root : roots) {
    emitter.place(root, s::kTreePadding, y);
    y += builder.blocks[size_t(root)].h;
    width = std::max(width, builder.blocks[size_t(root)].w);
  }
  // The running height already starts at the top padding, so only the bottom one is added, while
  // the width needs both sides. A map without roots has an empty size.
  out.size = roots.empty() ? QSizeF() : QSizeF(width + 2 * s::kTreePadding, y + s::kTreePadding);
  // Cards of nodes that are gone are dropped (their texts live on in the layouts that show them), once
  // they are as many as the cards in use: a sweep per layout would cost as much as the layout.
  // Slots past this layout's blocks would keep cards that the sweep may drop.
  drawn_.resize(count);
  // With 100 cards in use the sweep starts once more than 264 are kept, and leaves only those
  // stamped by this layout.
  if (cards_.size() > 2 * usedCards_ + 64) {
    std::erase_if(cards_, [this](const auto& entry) { return entry.second.usedIn != layouts_; });
  }

  return out;
}

}  // namespace vorlen::workspace
