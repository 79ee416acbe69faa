/*
 * Turns a stored table into one frame per cell and places the frames by a geometry computed for
 * the current width. The constructor resolves the grid once and picks the uniform, merged or
 * fallback build, each of which fills frames_ in the order geometryAt() later returns its
 * rectangles. Size hints, resizing and line painting all go through geometryAt(), so they agree on
 * where a column or row ends. In the uniform and fallback layouts an overlay draws the grid lines;
 * in the merged layout the cells carry their own borders.
 */
#include "table_embed_view.h"

#include <QPainter>
#include <cmath>
#include <numeric>

#include "table_style.h"

namespace vorlen::richtext::table {

// The grid lines of the uniform and fallback layouts, over the cells.
class TableEmbedView::GridLines : public QWidget {
 public:
  explicit GridLines(TableEmbedView* view) : QWidget(view), view_(view) {
    // The overlay covers the whole table, so without this it would take the clicks and hovers
    // meant for the cells.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void paintEvent(QPaintEvent*) override {
    // Lines straight across would cut through spanning cells.
    if (view_->kind_ == TableLayoutKind::merged) return;
    // The overlay is as wide as the view, so this gives the same boundaries the cells were placed
    // by.
    const Geometry g = view_->geometryAt(width());
    const GridBorder& b = view_->gridBorder_;
    QPainter p(this);
    const QRectF r(0, 0, g.width, g.height);
    // Inner lines are centred on the boundaries, whole pixels wide.
    const auto across = [](double at, double width) {
      // A line of width 2 at boundary 100 covers pixels 99 and 100. Widths that round to 0 are
      // raised to 1.
      const int w = std::max(1, int(std::lround(width)));
      return std::pair{int(std::lround(at - w / 2.0)), w};
    };
    double x = 0;
    // Stops before the last column, whose right edge belongs to the outer border; with no columns
    // the loop does not run.
    for (size_t c = 0; c + 1 < g.columns.size(); ++c) {
      x += g.columns[c];
      const auto [left, w] = across(x, b.insideVertical.width);
      p.fillRect(QRectF(left, 0, w, g.height), b.insideVertical.color);
    }
    double y = 0;
    for (size_t row = 0; row + 1 < g.rows.size(); ++row) {
      y += g.rows[row];
      const auto [top, h] = across(y, b.insideHorizontal.width);
      p.fillRect(QRectF(0, top, g.width, h), b.insideHorizontal.color);
    }
    // Painted last, so the outer border lies over the ends of the inner lines.
    paintCellBorder(p, r, {b.top, b.right, b.bottom, b.left});
  }

 private:
  TableEmbedView* view_;
};

TableEmbedView::TableEmbedView(TableEmbedData table, TableViewOptions options, QWidget* parent)
    : QWidget(parent), table_(std::move(table)), options_(std::move(options)) {
  gridBorder_ = tableGridBorder(options_.gridLineColor, table_.tableBorders);
  const auto resolved = resolveTableGrid(table_);
  if (const auto* grid = std::get_if<TableEmbedGrid>(&resolved)) {
    // The builders read both columns_ and metrics_, so these are set first; buildFallback() works
    // them out for itself, as there is no grid to ask.
    columns_ = grid->columnCount;
    metrics_ = tableLayoutMetrics(columns_, options_.fit, options_.availableWidth);
    if (hasMergedPlacement(*grid))
      buildMerged(*grid);
    else
      buildUniform(*grid);
  } else {
    buildFallback();
  }
  // Made after the frames and raised, so that it is painted over them. resizeEvent() uses it
  // without a check, so it must exist by the end of the constructor.
  lines_ = new GridLines(this);
  lines_->raise();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TableCellFrame* TableEmbedView::framedCell(const TableEmbedCell& cell, std::optional<double> largestWidth) {
  TableRunContext context = options_.cells;
  context.largestWidth = largestWidth;
  // A cell with its own background gets a text colour adjusted to stay readable on it; a
  // background that does not parse leaves the colour as it was.
  if (cell.background)
    if (auto background = parseCellColor(*cell.background))
      context.style.color = readableTextColor(context.style.color, *background);
  auto* content = new TableCellContentView(cell.runs, context, cell.blockAttributes);
  // No border is given, as the overlay draws the lines here.
  return new TableCellFrame(cell, options_.gridLineColor, content, std::nullopt, Qt::AlignLeft | Qt::AlignTop,
                            this);
}

void TableEmbedView::buildUniform(const TableEmbedGrid& grid) {
  kind_ = TableLayoutKind::uniform;
  const auto widths = scaledColumnWidths(table_, columns_, metrics_);
  // Row by row and without gaps: geometryAt() finds the cell of row r and column c at r * columns
  // + c.
  for (int r = 0; r < grid.rowCount; ++r)
    for (int c = 0; c < grid.columnCount; ++c) {
      const TableEmbedCell& cell = *grid.slotAt(r, c).cell;
      frames_.push_back(
          framedCell(cell, cellSpanWidth(widths, metrics_, c, cell.colspan, options_.limitCells)));
    }
}

void TableEmbedView::buildMerged(const TableEmbedGrid& grid) {
  kind_ = TableLayoutKind::merged;
  mergedRows_.assign(size_t(grid.rowCount), style::kMergedRowMinHeight);
  for (const auto& placed : grid.placedCells) {
    // A spanning cell asks an equal part of each of its rows, held between the two limits: a wish
    // of 120 over two rows counts as 60 in each before clamping. A row keeps the largest wish of
    // the cells crossing it.
    const double h = std::clamp(mergedRowMinHeight(*placed.cell) / placed.rowspan, style::kMergedRowMinHeight,
                                style::kMergedRowMaxHeight);
    for (int r = placed.row; r < placed.row + placed.rowspan && r < grid.rowCount; ++r)
      mergedRows_[size_t(r)] = std::max(mergedRows_[size_t(r)], h);
  }
  const auto widths = scaledColumnWidths(table_, columns_, metrics_);
  const BorderSide side = defaultBorderSide(options_.gridLineColor);
  for (const auto& placed : grid.placedCells) {
    TableRunContext context = options_.cells;
    if (placed.cell->background)
      if (auto background = parseCellColor(*placed.cell->background))
        context.style.color = readableTextColor(context.style.color, *background);
    if (options_.limitCells)
      context.largestWidth = cellSpanWidth(widths, metrics_, placed.column, placed.colspan, true);
    auto* content = new TableCellContentView(placed.cell->runs, context, placed.cell->blockAttributes);
    // Right and bottom are drawn by each cell, top and left only in the first row and column. A
    // line between two neighbours is thus drawn once: a cell in row 1 gets its top line from the
    // bottom of the one above.
    const CellBorder border{placed.row > 0 ? std::nullopt : std::optional(side), side, side,
                            placed.column > 0 ? std::nullopt : std::optional(side)};
    // One frame per cell: its spacing, background and borders once, its content placed by its alignment.
    frames_.push_back(new TableCellFrame(*placed.cell, options_.gridLineColor, content, border,
                                         tableCellAlignment(placed.cell->blockAttributes), this));
    // Kept in step with frames_: geometryAt() measures frame i with span i.
    spans_.push_back({placed.row, placed.column, placed.rowspan, placed.colspan});
  }
}

void TableEmbedView::buildFallback() {
  kind_ = TableLayoutKind::fallback;
  columns_ = widestRowSpan(table_);
  metrics_ = tableLayoutMetrics(columns_, options_.fit, options_.availableWidth);
  const auto widths = scaledColumnWidths(table_, columns_, metrics_);
  // Rows shorter than the widest are padded with empty cells.
  static const TableEmbedCell empty;
  for (const auto& row : table_.rows) {
    int span = 0;
    // Each row gives exactly columns_ frames, however few cells it stores, because geometryAt()
    // cuts the list into rows of that length.
    for (int i = 0; i < columns_; ++i) {
      const TableEmbedCell& cell = i < int(row.cells.size()) ? row.cells[size_t(i)] : empty;
      frames_.push_back(
          framedCell(cell, cellSpanWidth(widths, metrics_, span, cell.colspan, options_.limitCells)));
      // A stored colspan of 0 or less counts as one column.
      span += int(std::max<qint64>(cell.colspan, 1));
    }
  }
}

std::vector<double> TableEmbedView::flexibleColumns(double width) const {
  if (metrics_.fit) return scaledColumnWidths(table_, columns_, metrics_);
  // The table stretches to a wider area but does not shrink below its own total width. Without
  // stored widths, four columns at a total of 800 get 200 each.
  const double total = std::max(width, metrics_.totalWidth);
  std::vector<double> shares =
      tableColumnWidthMap(table_, columns_).value_or(std::vector<double>(size_t(columns_), 1.0 / columns_));
  for (double& s : shares) s *= total;
  return shares;
}

TableEmbedView::Geometry TableEmbedView::geometryAt(double width) const {
  Geometry g;
  if (kind_ == TableLayoutKind::merged) {
    g.width = metrics_.fit ? metrics_.totalWidth : std::max(width, metrics_.totalWidth);
    const std::vector<int> weights = tableColumnWeights(table_, columns_);
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    // Weights 1 and 3 at width 400 give columns of 100 and 300, and left edges 0, 100 and 400
    // below.
    for (int w : weights) g.columns.push_back(w * g.width / sum);
    std::vector<double> left(g.columns.size() + 1, 0);
    for (size_t i = 0; i < g.columns.size(); ++i) left[i + 1] = left[i] + g.columns[i];
    const auto spanWidth = [&](const Span& s) {
      // The end column is held to the last edge, so a span reaching past the grid stays inside the
      // array.
      return left[size_t(std::min<int>(s.column + s.columns, columns_))] - left[size_t(s.column)];
    };
    // Rows keep their fixed heights unless a cell's content needs more: single-row cells first, then
    // spanning cells share what they still lack among their rows.
    g.rows = mergedRows_;
    // The order matters: a spanning cell measured first would stretch rows that their own cells
    // were about to make tall enough anyway.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < spans_.size(); ++i) {
        const Span& s = spans_[i];
        if ((s.rows > 1) != (pass == 1)) continue;
        const int last = std::min<int>(s.row + s.rows, int(g.rows.size()));
        double have = 0;
        for (int r = s.row; r < last; ++r) have += g.rows[size_t(r)];
        // Rows of 40 and 40 under a spanning cell that needs 100 lack 20, so each grows to 50. The
        // heights only ever grow from mergedRows_.
        const double need = frames_[i]->heightForWidth(int(std::lround(spanWidth(s))));
        if (need > have)
          for (int r = s.row; r < last; ++r) g.rows[size_t(r)] += (need - have) / (last - s.row);
      }
    std::vector<double> top(g.rows.size() + 1, 0);
    for (size_t i = 0; i < g.rows.size(); ++i) top[i + 1] = top[i] + g.rows[i];
    g.height = top.back();
    for (const Span& s : spans_) {
      const size_t right = size_t(std::min<int>(s.column + s.columns, columns_));
      const size_t bottom = size_t(std::min<int>(s.row + s.rows, int(g.rows.size())));
      g.cells.emplace_back(left[size_t(s.column)], top[size_t(s.row)], left[right] - left[size_t(s.column)],
                           top[bottom] - top[size_t(s.row)]);
    }
    return g;
  }
  g.columns = flexibleColumns(width);
  g.width = std::accumulate(g.columns.begin(), g.columns.end(), 0.0);
  const size_t n = size_t(columns_);
  // Twelve frames in four columns make three rows. The lower bound of 1 avoids dividing by zero
  // when there are no columns.
  const size_t rows = frames_.size() / std::max<size_t>(n, 1);
  double y = 0;
  for (size_t r = 0; r < rows; ++r) {
    double h = 0;
    for (size_t c = 0; c < n; ++c)
      h = std::max(h, double(frames_[r * n + c]->heightForWidth(int(std::lround(g.columns[c])))));
    double x = 0;
    for (size_t c = 0; c < n; ++c) {
      // Every cell takes the height of the tallest in its row, so backgrounds fill the row evenly.
      g.cells.emplace_back(x, y, g.columns[c], h);
      x += g.columns[c];
    }
    g.rows.push_back(h);
    y += h;
  }
  g.height = y;
  return g;
}

QSize TableEmbedView::sizeHint() const {
  const Geometry g = geometryAt(metrics_.totalWidth);
  // Rounded up, since cutting off a fraction would clip the last row or column.
  return {int(std::ceil(g.width)), int(std::ceil(g.height))};
}

int TableEmbedView::heightForWidth(int width) const {
  return int(std::ceil(geometryAt(width).height));
}

bool TableEmbedView::event(QEvent* event) {
  // A cell's content changed its size: the cells are placed again (whoever holds the table resizes it).
  if (event->type() == QEvent::LayoutRequest) resizeEvent(nullptr);
  return QWidget::event(event);
}

// The event is left unnamed because event() passes null; code added here must not read it.
void TableEmbedView::resizeEvent(QResizeEvent*) {
  const Geometry g = geometryAt(width());
  for (size_t i = 0; i < frames_.size() && i < g.cells.size(); ++i) {
    // Snapping both edges keeps neighbouring cells touching.
    const QRectF& r = g.cells[i];
    // QRect corners are inclusive, hence the - 1. An edge at 66.6 rounds to 67: the left cell ends
    // at pixel 66 and the next starts at 67, with no gap or overlap.
    const QRect snapped(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
                        QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
    frames_[i]->setGeometry(snapped);
  }
  lines_->setGeometry(rect());
}

}  // namespace vorlen::richtext::table
