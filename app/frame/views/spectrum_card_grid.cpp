/*
 * Shows items in two columns and creates them only as scrolling needs them. The scroll area
 * decides how many items to build, and its inner widget places them and reports the content
 * height, which in turn tells the area when to stop. Scrolling and resizing both lead back to
 * buildVisible. Built items are kept, so the built ones are always the first indices without gaps.
 */
#include "frame/views/spectrum_card_grid.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "frame/views/skeletons.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

MasonryColumns::MasonryColumns(QWidget* parent) : QWidget(parent) {}

void MasonryColumns::append(QWidget* item) {
  // Reparenting hides a widget, hence the show below. The item has no place until the next
  // relayout, and it must not be null.
  item->setParent(this);
  items_.push_back(item);
  item->show();
}

// Takes effect at the next relayout.
void MasonryColumns::setPadding(QMargins padding) {
  padding_ = padding;
}

int MasonryColumns::relayout(int width) {
  const int inner = std::max(0, width - padding_.left() - padding_.right());
  const int columnWidth = std::max(0, (inner - style::kGridColumnGap) / style::kGridColumns);
  int heights[style::kGridColumns] = {0, 0};
  columns_.clear();
  for (QWidget* item : items_) {
    // A tie goes to the left column. Items 100, 60 and 30 high land in columns 0, 1 and 1, since
    // the second column is still the shorter one for the third item.
    const int column = heights[1] < heights[0] ? 1 : 0;
    const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                            : item->sizeHint().expandedTo(item->minimumSize()).height();
    const int x = padding_.left() + column * (columnWidth + style::kGridColumnGap);
    const int y = padding_.top() + heights[column];
    item->setGeometry(x, y, columnWidth, h);
    heights[column] += h + style::kGridItemGap;
    columns_.push_back(column);
  }
  const int tallest = std::max(heights[0], heights[1]);
  // Each item added a gap below itself, so the last one is taken off again; without items only the
  // padding counts.
  height_ =
      padding_.top() + padding_.bottom() + std::max(0, tallest - (items_.empty() ? 0 : style::kGridItemGap));
  resize(width, height_);
  return height_;
}

SpectrumCardGrid::SpectrumCardGrid(ItemBuilder builder, int itemCount, std::optional<QMargins> padding,
                                   bool scrollable, bool shrinkWrap, const QString& key, QWidget* parent)
    : QScrollArea(parent),
      columns_(new MasonryColumns),
      count_(std::max(0, itemCount)),
      shrinkWrap_(shrinkWrap) {
  if (!key.isEmpty()) setObjectName(key);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (!scrollable || shrinkWrap) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  columns_->setPadding(padding.value_or(QMargins()));
  setWidget(columns_);
  // relayout sets the size of the inner widget itself, so the scroll area must not resize it.
  setWidgetResizable(false);
  builder_ = std::make_shared<ItemBuilder>(std::move(builder));
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisible(); });
  // Needs the builder and padding set above, as it may call the builder at once.
  buildVisible();
}

int SpectrumCardGrid::builtCount() const {
  return columns_->count();
}

QWidget* SpectrumCardGrid::item(int index) const {
  return index < columns_->count() ? columns_->item(index) : nullptr;
}

QSize SpectrumCardGrid::sizeHint() const {
  if (!shrinkWrap_) return QScrollArea::sizeHint();
  // Only in shrink-wrap mode does the height come from the content, which buildVisible has then
  // built in full.
  return {QScrollArea::sizeHint().width(), columns_->contentHeight()};
}

void SpectrumCardGrid::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  buildVisible();
}

void SpectrumCardGrid::buildVisible() {
  const int width = viewport()->width();
  // Items already built are laid out first, because a new width changes their heights and so how
  // many more are needed.
  columns_->relayout(width);
  // Build until the content reaches one viewport beyond the visible bottom (everything when shrink-wrapped).
  const int wanted = verticalScrollBar()->value() + 2 * std::max(1, viewport()->height());
  bool added = false;
  while (columns_->count() < count_ && (shrinkWrap_ || columns_->contentHeight() < wanted)) {
    columns_->append((*builder_)(this, columns_->count()));
    // Needed after each item: the loop condition reads the content height that this updates.
    columns_->relayout(width);
    added = true;
  }
  // The size hint has grown, and the enclosing layout asks for it again only when told.
  if (added && shrinkWrap_) updateGeometry();
}

SpectrumGridSkeleton::SpectrumGridSkeleton(std::optional<QMargins> padding, QWidget* parent)
    : SpectrumCardGrid(
          [](QWidget*, int index) -> QWidget* {
            auto* card = new SpectrumCardSkeleton;
            card->setObjectName(QStringLiteral("app-spectrum-card-skeleton-") + QString::number(index));
            return card;
          },
          style::kGridSkeletonCount, padding, true, false, QStringLiteral("app-spectrum-grid-skeleton"),
          parent) {}

}  // namespace vorlen::views
