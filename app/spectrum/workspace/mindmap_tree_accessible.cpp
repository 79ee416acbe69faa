/*
 * Presents the painted map to screen readers as a flat list of children under its viewport, since
 * the drawn cards and lines are not widgets. The factory recognises the viewport and gives it an
 * interface, which turns the view's current layout and selection into painted items. Each child is
 * made on first request and holds only an index, so its answers come from the viewport's list.
 * When the layout generation or the selection changes, the next count or child request drops the
 * whole list with its children and builds a new one.
 */
#include "spectrum/workspace/mindmap_tree_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <memory>
#include <vector>

#include "spectrum/workspace/mindmap_tree_view.h"
#include "spectrum/workspace/node_card_look.h"

namespace vorlen::workspace {

namespace {

struct PaintedItem {
  QString key;
  QString name;
  QAccessible::Role role;
  QRectF content;      // in the map's content coordinates
  bool faded = false;  // a removed node, drawn faint on purpose: told as disabled
};

// Order matters to callers that go by index: each card is followed at once by its ring when it has
// one, then come the connectors, then the guide axes. A node drawn at several places gives several
// items with the same key.
std::vector<PaintedItem> itemsOf(const MindmapLayout& layout, const std::optional<TreeSelection>& selection) {
  std::vector<PaintedItem> items;
  items.reserve(layout.cards.size() + layout.connectors.size());
  for (const CardItem& card : layout.cards) {
    const QString title = card.text ? card.text->lines.join(QString()) : QString();
    items.push_back({QStringLiteral("mindmap_node:") + card.nodeId.text(), title, QAccessible::Button,
                     card.rect, card.ghost});
    // Both ids must match, so a node drawn under two parents is ringed only at the place that was
    // selected.
    const bool selected =
        selection && selection->nodeId == card.nodeId && selection->parentId == card.parentId;
    if (nodeCardRingOf({.ghost = card.ghost, .destructive = card.destructive, .selected = selected}) !=
        NodeCardRing::none)
      items.push_back({QStringLiteral("node_button_outline"), QStringLiteral("节点外框"),
                       QAccessible::Graphic, card.rect});
  }
  for (const ConnectorItem& c : layout.connectors) {
    items.push_back(
        {QStringLiteral("mindmap_branch_line:") + c.parentId.text() + QStringLiteral("->") + c.childId.text(),
         QStringLiteral("分支线"), QAccessible::Graphic, c.rect});
  }
  for (const LineItem& line : layout.lines) {
    // Only lines that belong to a guide carry its id; the trunk lines beside ordinary nodes are
    // skipped.
    if (!line.axisOf) continue;
    const QString key = QStringLiteral("mindmap_directory_axis_connector:") + line.axisOf->text();
    // One item per guide: its axis and the stub down to it.
    auto same =
        std::find_if(items.begin(), items.end(), [&key](const PaintedItem& i) { return i.key == key; });
    // A straight line spans a rectangle without width or height, so half the line's width is added
    // on each side: from (100,50) to (100,90) at width 2 gives x 99 to 101 and y 49 to 91.
    const QRectF r = QRectF(line.from, line.to)
                         .normalized()
                         .adjusted(-line.width / 2, -line.width / 2, line.width / 2, line.width / 2);
    if (same != items.end())
      same->content |= r;
    else
      items.push_back({key, QStringLiteral("导学轴线"), QAccessible::Graphic, r});
  }
  return items;
}

// Declared ahead because the two classes refer to each other; the item's methods that need the
// viewport's members are defined after both.
class ViewportAccessible;

// One painted item; it reads the map at each question, and is valid while its layout is the map's.
class PaintedItemAccessible : public QAccessibleInterface {
 public:
  PaintedItemAccessible(ViewportAccessible* viewport, int index) : viewport_(viewport), index_(index) {}
  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;

 private:
  const PaintedItem* item() const;
  // Not owned. The viewport deletes its registered items in its destructor, so this pointer
  // outlives their use.
  ViewportAccessible* viewport_;
  int index_;
};

// The viewport: its own widgets, then the painted items of the current layout.
class ViewportAccessible : public QAccessibleWidget {
 public:
  ViewportAccessible(QWidget* viewport, MindmapTreeView* view)
      : QAccessibleWidget(viewport, QAccessible::Graphic, QStringLiteral("思维导图")), view_(view) {}
  ~ViewportAccessible() override { clear(); }

  int childCount() const override {
    refresh();
    return QAccessibleWidget::childCount() + int(items_.size());
  }
  // Indexes below the widget count go to the base class, and the rest are shifted down by that
  // count: with 2 widgets, index 5 is painted item 3.
  QAccessibleInterface* child(int index) const override {
    refresh();
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const int i = index - widgets;
    if (i < 0 || i >= int(items_.size())) return nullptr;
    // An id of 0 means no interface has been made yet. Once registered, the interface belongs to
    // Qt's accessibility cache and has to be deleted through its id, as clear() does.
    if (!ids_[size_t(i)]) {
      auto* item = new PaintedItemAccessible(const_cast<ViewportAccessible*>(this), i);
      ids_[size_t(i)] = QAccessible::registerAccessibleInterface(item);
    }
    return QAccessible::accessibleInterface(ids_[size_t(i)]);
  }
  // Does not refresh first, because a refresh could delete the very interface that was passed in.
  // Items never asked for have no id and are skipped.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] && QAccessible::accessibleInterface(ids_[i]) == child)
        return QAccessibleWidget::childCount() + int(i);
    return QAccessibleWidget::indexOfChild(child);
  }

  const PaintedItem* item(int index) const {
    return index >= 0 && index < int(items_.size()) ? &items_[size_t(index)] : nullptr;
  }
  MindmapTreeView* view() const { return view_; }
  int generation() const { return generation_; }

 private:
  void refresh() const {
    // The selection's ring is told too: a new selection is a new set of items.
    if (!view_ || (view_->layoutGeneration() == generation_ && view_->selection() == selection_)) return;
    // The old interfaces go before the list is replaced: they hold bare indexes, which would point
    // at other items in the new list.
    clear();
    generation_ = view_->layoutGeneration();
    selection_ = view_->selection();
    items_ = itemsOf(view_->layout(), selection_);
    ids_.assign(items_.size(), 0);
  }
  void clear() const {
    for (QAccessible::Id id : ids_)
      if (id) QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
    items_.clear();
  }

  // Becomes null when the view is destroyed; refresh() then leaves the list alone and the items
  // report themselves invalid.
  QPointer<MindmapTreeView> view_;
  // Mutable because Qt's const queries are what bring this cache up to date. The ids run parallel
  // to the items, one slot each.
  mutable int generation_ = -1;
  mutable std::optional<TreeSelection> selection_;
  mutable std::vector<PaintedItem> items_;
  mutable std::vector<QAccessible::Id> ids_;
};

bool PaintedItemAccessible::isValid() const {
  return viewport_->view() && item();
}
QWindow* PaintedItemAccessible::window() const {
  return viewport_->window();
}
QAccessibleInterface* PaintedItemAccessible::parent() const {
  return viewport_;
}
const PaintedItem* PaintedItemAccessible::item() const {
  return viewport_->item(index_);
}
QString PaintedItemAccessible::text(QAccessible::Text t) const {
  const PaintedItem* i = item();
  if (!i) return {};
  if (t == QAccessible::Name) return i->name;
  if (t == QAccessible::Description) return i->key;
  return {};
}
// Worked out at each question from the stored content rectangle, so no screen position is kept
// that could go stale.
QRect PaintedItemAccessible::rect() const {
  const PaintedItem* i = item();
  MindmapTreeView* view = viewport_->view();
  if (!i || !view) return {};
  const QRect local = view->viewportRectOf(i->content);
  return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
}
QAccessible::State PaintedItemAccessible::state() const {
  QAccessible::State s;
  const PaintedItem* i = item();
  s.disabled = i && i->faded;
  return s;
}
QAccessible::Role PaintedItemAccessible::role() const {
  const PaintedItem* i = item();
  return i ? i->role : QAccessible::NoRole;
}

// Qt offers objects of many kinds here; a null answer leaves the object to other factories. Both
// the object name and the parent's type must fit.
QAccessibleInterface* viewportFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || widget->objectName() != u"mindmapViewport") return nullptr;
  auto* view = qobject_cast<MindmapTreeView*>(widget->parentWidget());
  return view ? new ViewportAccessible(widget, view) : nullptr;
}

}  // namespace

void installMindmapAccessibility() {
  // The initialiser of a local static runs once, so repeated calls add no second factory.
  static const bool installed = [] {
    QAccessible::installFactory(viewportFactory);
    return true;
  }();
  (void)installed;
}

// Walks the children in order and returns the first match, which for a node drawn at several
// places is its first card. The interface stays owned by the viewport, so it must not be kept
// across a change of layout or selection.
QAccessibleInterface* mindmapAccessibleItem(MindmapTreeView* view, const QString& key) {
  QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(view->viewport());
  if (!viewport) return nullptr;
  for (int i = 0; i < viewport->childCount(); ++i) {
    QAccessibleInterface* child = viewport->child(i);
    if (child && child->text(QAccessible::Description) == key) return child;
  }
  return nullptr;
}

}  // namespace vorlen::workspace
