/*
 * Lays widgets out in rows that wrap at the available width, with separators that show only
 * between two items of one row. One placing routine serves both measuring and applying, so the
 * height reported for a width matches the rows later set at that width. Separators sit in the item
 * list like the rest and are also recorded in a second list, which adding and taking must keep in
 * step.
 */
#include "richtext/editors/views/flow_layout.h"

#include <QWidget>
#include <vector>

namespace vorlen::editor_views {

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), horizontal_(horizontalSpacing), vertical_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  separators_.removeAll(item);
  return item;
}

void FlowLayout::addSeparator(QWidget* widget) {
  addWidget(widget);
  // addWidget() has just appended its item through addItem(), so the last entry is the
  // separator's.
  separators_.append(items_.back());
}

int FlowLayout::heightForWidth(int width) const {
  return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + (width > 0 ? horizontal_ : 0);
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, true);
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment) {
  rowAlignment_ = alignment;
  invalidate();
}

int FlowLayout::place(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  const bool centred = rowAlignment_ & Qt::AlignHCenter;
  struct Placed {
    QLayoutItem* item;
    QSize size;
    int x;
  };
  std::vector<Placed> row;
  int y = area.y();
  int rowHeight = 0;
  int rowWidth = 0;
  const auto finishRow = [&] {
    const int shift = centred ? std::max(0, (area.width() - rowWidth) / 2) : 0;
    if (apply) {
      for (const Placed& placed : row) {
        const int x = shift + placed.x;
        // x counts from the row's leading edge, which is the right one in right-to-left.
        // QRect::right() is the last pixel inside, hence the + 1: in an area 100 wide at 0, an
        // item 30 wide at x 0 starts at 70.
        const int left = rtl ? area.right() + 1 - x - placed.size.width() : area.x() + x;
        placed.item->setGeometry(
            QRect(QPoint(left, y + (rowHeight - placed.size.height()) / 2), placed.size));
      }
    }
    row.clear();
  };
  // A divider waits for the item after it: it goes into the row only when both fit there.
  QLayoutItem* divider = nullptr;
  const auto dropDivider = [&] {
    // A zero size hides the divider without touching its visibility; left alone it would keep its
    // earlier place.
    if (divider && apply) divider->setGeometry(QRect(area.topLeft(), QSize(0, 0)));
    divider = nullptr;
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    if (separators_.contains(item)) {
      dropDivider();
      if (!row.empty()) {
        divider = item;
      } else if (apply) {
        item->setGeometry(QRect(area.topLeft(), QSize(0, 0)));
      }
      continue;
    }
    const QSize size = item->sizeHint();
    const int dividerWidth = divider ? divider->sizeHint().width() + horizontal_ : 0;
    // With width 100, spacing 8, a row of 40, a divider of 1 and an item of 50, the sum is 40 + 9
    // + 8 + 50 = 107, so the item wraps and the divider is dropped. An empty row takes its item
    // whatever its width.
    if (!row.empty() && rowWidth + dividerWidth + horizontal_ + size.width() > area.width()) {
      dropDivider();
      finishRow();
      y += rowHeight + vertical_;
      rowHeight = 0;
      rowWidth = 0;
    }
    if (divider) {
      const QSize dividerSize = divider->sizeHint();
      const int x = rowWidth + horizontal_;
      row.push_back({divider, dividerSize, x});
      rowWidth = x + dividerSize.width();
      rowHeight = std::max(rowHeight, dividerSize.height());
      divider = nullptr;
    }
    const int x = row.empty() ? 0 : rowWidth + horizontal_;
    row.push_back({item, size, x});
    rowWidth = x + size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
  dropDivider();
  finishRow();
  const QMargins m = contentsMargins();
  // Relative to the top of rect and with both margins counted, so measuring at y 0 and placing
  // elsewhere give the same height.
  return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace vorlen::editor_views
