#pragma once
// The two-column card grid of the spectrum lists: a masonry of items that keep their own heights
// (each goes to the shorter column), 8 apart, created lazily while they come into view.
#include <QMargins>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorlen::views {

class MasonryColumns;

class SpectrumCardGrid : public QScrollArea {
  Q_OBJECT
 public:
  using ItemBuilder = std::function<QWidget*(QWidget* context, int index)>;

  // `scrollable` false: the grid never scrolls itself; `shrinkWrap`: it is as high as its content
  // (every item built), for a grid inside another scrolling view.
  SpectrumCardGrid(ItemBuilder builder, int itemCount, std::optional<QMargins> padding = std::nullopt,
                   bool scrollable = true, bool shrinkWrap = false, const QString& key = {},
                   QWidget* parent = nullptr);

  int itemCount() const { return count_; }
  // The items built so far, by index.
  int builtCount() const;
  QWidget* item(int index) const;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildVisible();

  MasonryColumns* columns_;
  std::shared_ptr<ItemBuilder> builder_;
  int count_;
  bool shrinkWrap_;
};

// The layout behind the grid, usable alone: places items into the shorter of two columns.
class MasonryColumns : public QWidget {
  Q_OBJECT
 public:
  explicit MasonryColumns(QWidget* parent = nullptr);

  void append(QWidget* item);
  int count() const { return static_cast<int>(items_.size()); }
  QWidget* item(int index) const { return items_.at(static_cast<size_t>(index)); }
  void setPadding(QMargins padding);
  // Lays out for the width; returns the content height.
  int relayout(int width);
  // The column of each item, after the last layout.
  int columnOf(int index) const { return columns_.at(static_cast<size_t>(index)); }
  int contentHeight() const { return height_; }

 private:
  std::vector<QWidget*> items_;
  std::vector<int> columns_;
  QMargins padding_;
  int height_ = 0;
};

// Four card placeholders in the grid.
class SpectrumGridSkeleton : public SpectrumCardGrid {
  Q_OBJECT
 public:
  explicit SpectrumGridSkeleton(std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);
};

}  // namespace vorlen::views
