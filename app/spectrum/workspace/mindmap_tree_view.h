#pragma once
// The one drawing of a spectrum's tree as a mind map, inside a pan and zoom viewport (never above
// 100 %). It knows nothing about editing: it draws the index it is given, tells which card was
// clicked, double-clicked or right-clicked, and moves a selection with the arrow keys.
#include <QAbstractScrollArea>
#include <QPointer>
#include <QTransform>
#include <memory>
#include <optional>

#include "spectrum/workspace/mindmap_tree_layout.h"

namespace vorlen::workspace {

struct TreeSelection {
  Uuid nodeId;
  std::optional<Uuid> parentId;
  bool operator==(const TreeSelection&) const = default;
};

class MindmapTreeView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit MindmapTreeView(QWidget* parent = nullptr);
  ~MindmapTreeView() override;

  // Lays the tree out again; the cards of unchanged titles are not measured again.
  void setIndex(std::shared_ptr<const spectrum::MindMapIndex> index, LayoutOptions options);
  // Shown centred while there is no root; the view keeps it.
  void setEmptyPlaceholder(QWidget* placeholder);
  void setSelection(std::optional<TreeSelection> selection);
  const std::optional<TreeSelection>& selection() const { return selection_; }

  const MindmapLayout& layout() const { return layout_; }
  // Counts the layouts made: what was told of the old one is stale.
  int layoutGeneration() const { return layoutGeneration_; }
  double scale() const { return scale_; }
  // Clamped to the zoom limits; keeps the point under `anchor` (viewport coordinates) in place.
  void setScale(double scale, std::optional<QPointF> anchor = std::nullopt);
  // The centre of a node's card in viewport coordinates; none when it is not laid out.
  std::optional<QPoint> viewportCentreOf(const Uuid& nodeId,
                                         const std::optional<Uuid>& parentId = std::nullopt) const;
  void ensureCardVisible(const TreeSelection& selection);
  // A rectangle of the content in viewport coordinates.
  QRect viewportRectOf(const QRectF& content) const;
  // Content coordinates onto the viewport: the scroll position and the scale.
  QTransform contentTransform() const;
  // The room the shown scroll bars take at the right and the bottom: floating controls stay clear of it.
  QMargins scrollBarInsets() const;

  // Draws the part of the content that the rectangle (content coordinates) shows.
  void paintContent(QPainter& painter, const QRectF& exposed) const;

 signals:
  void nodeClicked(const vorlen::workspace::TreeSelection& node);
  void nodeDoubleClicked(const vorlen::workspace::TreeSelection& node);
  void nodeContextMenu(const vorlen::workspace::TreeSelection& node, const QPoint& globalPos);
  // The arrow keys moved the selection.
  void selectionMoved(const vorlen::workspace::TreeSelection& node);
  void backgroundClicked();
  // A scroll bar came or went.
  void scrollBarsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  // A card's hover text: its title, its sync state, the hint of the right-click menu.
  bool viewportEvent(QEvent* event) override;
  // Tab is a key of the tree (add a child), not a focus move.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  QPointF contentPointOf(const QPointF& viewportPoint) const;
  void updateScrollBars();
  void placePlaceholder();
  std::optional<TreeSelection> neighbour(int key) const;
  const QStaticText& indexText(int number, const QFont& font) const;

  std::shared_ptr<const spectrum::MindMapIndex> index_;
  MindmapLayoutEngine engine_;
  MindmapLayout layout_;
  int layoutGeneration_ = 0;
  std::optional<TreeSelection> selection_;
  QPointer<QWidget> placeholder_;
  double scale_ = 1.0;
  mutable std::vector<QStaticText> indexTexts_;
  mutable QFont indexFont_;
  std::optional<QPoint> dragFrom_;
  bool dragged_ = false;
};

}  // namespace vorlen::workspace

Q_DECLARE_METATYPE(vorlen::workspace::TreeSelection)
