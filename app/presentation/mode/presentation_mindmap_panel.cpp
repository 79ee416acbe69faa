/*
 * Shows the mind map and keeps the ink drawn on it aligned with its cards. setState takes a
 * presentation state, lays the tree out again only when the index, the current node or the last
 * presented node changed, shifts the strokes by as much as their cards moved, and then configures
 * the board. Scroll bar signals and viewport repaints both pass the tree's transform on to the
 * board. Taps leave through onNodeTapped, so the panel itself never changes the presentation
 * state.
 */
#include "presentation/mode/presentation_mindmap_panel.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "presentation/mode/presentation_style.h"
#include "spectrum/workspace/mindmap_tree_view.h"

namespace vorlen::presentation {

using blackboard::BlackboardLayer;
using blackboard::BlackboardLayerKind;

PresentationMindmapPanel::PresentationMindmapPanel(blackboard::BlackboardController* controller,
                                                   QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("presentation-mindmap-panel"));
  auto* layout = new QVBoxLayout(this);
  // The right margin of 1 keeps the last pixel column free of child widgets; paintEvent draws the
  // border there.
  layout->setContentsMargins(0, 0, 1, 0);
  layout->setSpacing(0);
  auto* title = new views::ThemedLabel(QStringLiteral("题谱脑图"), views::TextRole::foreground,
                                       views::TextSize::small12);
  title->setWeight(600);
  title->setContentsMargins(style::kPanelTitleSidePadding, style::kPanelTitleTop,
                            style::kPanelTitleSidePadding, style::kPanelTitleBottom);
  layout->addWidget(title);
  auto* line = new QWidget;
  // paintEvent finds the line by this name to fill it, so the two strings must stay equal.
  line->setObjectName(QStringLiteral("presentation-sidebar-divider"));
  line->setFixedHeight(1);
  line->setAttribute(Qt::WA_StyledBackground);
  layout->addWidget(line);
  // Placeholder and tree share the remaining height; setState shows exactly one of them, depending
  // on whether there is an index.
  empty_ = new QWidget;
  empty_->setObjectName(QStringLiteral("presentation-sidebar-loading-empty"));
  layout->addWidget(empty_, 1);
  tree_ = new workspace::MindmapTreeView;
  tree_->setObjectName(QStringLiteral("presentation-mindmap-tree"));
  tree_->hide();
  layout->addWidget(tree_, 1);
  connect(tree_, &workspace::MindmapTreeView::nodeClicked, this, [this](const workspace::TreeSelection& s) {
    // A selection is resolved against the index the tree was last given; an id not found there is
    // ignored.
    if (!shownIndex_ || !onNodeTapped) return;
    if (const ServerNode* node = shownIndex_->nodeById(s.nodeId)) onNodeTapped(*node);
  });
  board_ = new BlackboardLayer(controller_, BlackboardLayerKind::mindmap, tree_->viewport());
  // Ink lies on the map: it moves with the scroll bars and zooms with the scale (which resets their ranges).
  for (QScrollBar* bar : {tree_->horizontalScrollBar(), tree_->verticalScrollBar()}) {
    connect(bar, &QScrollBar::valueChanged, this, &PresentationMindmapPanel::followMap);
    connect(bar, &QScrollBar::rangeChanged, this, &PresentationMindmapPanel::followMap);
  }
  tree_->viewport()->installEventFilter(this);
  followMap();
}

// A scale change within a map smaller than the panel moves no scroll bar: the repaint tells.
bool PresentationMindmapPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport() && event->type() == QEvent::Paint) followMap();
  return QWidget::eventFilter(watched, event);
}

void PresentationMindmapPanel::followMap() {
  if (board_) board_->setContentTransform(tree_->contentTransform());
}

// A card that grows or moves (the presented node's look, the bookmark's badge) moves the cards after it:
// each stroke goes with the card it was drawn over, or the nearest one.
void PresentationMindmapPanel::followCards(const std::vector<workspace::CardItem>& before) {
  // With no old cards there is nothing to measure from. This return also guarantees that the loop
  // below visits at least one card, so `under` is never null after it.
  if (before.empty() || controller_->strokesOf(BlackboardLayerKind::mindmap).empty()) return;
  const std::vector<workspace::CardItem>& after = tree_->layout().cards;
  controller_->translateStrokes(
      BlackboardLayerKind::mindmap, [&](const blackboard::BlackboardStroke& stroke) {
        // The first point alone decides, so a stroke across two cards goes with the one it started
        // on.
        const QPointF at = stroke.points().front().position;
        const workspace::CardItem* under = nullptr;
        double nearest = 0;
        for (const workspace::CardItem& card : before) {
          // Gap to the card along each axis, 0 between its edges. For a card from x 100 to 200, a
          // start at x 230 gives max(-130, 0, 30) = 30, and one at x 150 gives 0.
          const double dx = std::max({card.rect.left() - at.x(), 0.0, at.x() - card.rect.right()});
          const double dy = std::max({card.rect.top() - at.y(), 0.0, at.y() - card.rect.bottom()});
          const double distance = dx * dx + dy * dy;
          if (!under || distance < nearest) {
            under = &card;
            nearest = distance;
          }
        }
        // Both ids must match, so the same node under another parent is a different card. A card
        // going from (100, 40) to (100, 64) takes its strokes along by (0, 24).
        for (const workspace::CardItem& card : after)
          if (card.nodeId == under->nodeId && card.parentId == under->parentId)
            return card.rect.topLeft() - under->rect.topLeft();
        // The card is gone from the new layout, so the stroke stays where it is.
        return QPointF();
      });
}

void PresentationMindmapPanel::setState(const PresentationState& state,
                                        blackboard::BlackboardPointerProfile profile, bool accepting) {
  const std::optional<Uuid> current =
      state.currentNode ? std::optional<Uuid>(state.currentNode->id) : std::nullopt;
  empty_->setVisible(!state.index);
  tree_->setVisible(bool(state.index));
  // The index is compared by pointer, so a new object counts as a change even with equal content.
  // Without an index the tree is only hidden and the shown values stay.
  if (state.index &&
      (state.index != shownIndex_ || current != current_ || state.lastLectureNodeId != lastLecture_)) {
    shownIndex_ = state.index;
    current_ = current;
    lastLecture_ = state.lastLectureNodeId;
    workspace::LayoutOptions options;
    // Borrows the savedNotSynced look to make the presented node stand out; it says nothing about
    // syncing here. `current` is captured by value because the tree keeps the function beyond this
    // call.
    options.syncStateOf = [current](const ServerNode& node) {
      return current && node.id == *current ? spectrum::NodeSyncVisualState::savedNotSynced
                                            : spectrum::NodeSyncVisualState::synced;
    };
    const std::optional<Uuid> last = lastLecture_;
    options.lastLecturedOf = [last](const ServerNode& node) { return last && node.id == *last; };
    // A copy, because setIndex replaces the layout and followCards needs the old rectangles.
    const std::vector<workspace::CardItem> before = tree_->layout().cards;
    tree_->setIndex(shownIndex_, std::move(options));
    followCards(before);
  }
  // Sent on every call, since mode, profile and accepting change without a new layout; the
  // transform is read after setIndex so that it fits the new cards.
  blackboard::BlackboardLayerConfig config;
  config.interactive = accepting;
  config.visible = state.blackboardMode != blackboard::BlackboardMode::hidden;
  config.profile = profile;
  config.contentTransform = tree_->contentTransform();
  config.onStylusDetected = [this] {
    if (onStylusDetected) onStylusDetected();
  };
  if (board_) board_->setConfig(std::move(config));
}

void PresentationMindmapPanel::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.fillRect(rect(), theme.colors.background);
  p.fillRect(QRect(width() - 1, 0, 1, height()), theme.colors.border);
  if (QWidget* line = findChild<QWidget*>(QStringLiteral("presentation-sidebar-divider")))
    p.fillRect(line->geometry(), theme.colors.border);
}

}  // namespace vorlen::presentation
