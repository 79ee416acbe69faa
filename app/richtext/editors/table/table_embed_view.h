#pragma once
// A stored table drawn read-only: a uniform layout for tables without merged cells, a positioned
// layout for merged cells, and a fallback of plain rows for grids that do not resolve.
#include <QWidget>
#include <optional>
#include <vector>

#include "table_borders.h"
#include "table_cell_views.h"
#include "table_grid.h"
#include "table_metrics.h"

namespace vorlen::richtext::table {

struct TableViewOptions {
  QColor gridLineColor;
  // The text style, link and muted colours, local media and image resolver of every cell.
  TableRunContext cells;
  bool fit = false;  // fit the table to availableWidth
  std::optional<double> availableWidth;
  bool limitCells = false;  // keep each cell's content within its columns
};

enum class TableLayoutKind { uniform, merged, fallback };

class TableEmbedView : public QWidget {
  Q_OBJECT
 public:
  TableEmbedView(TableEmbedData table, TableViewOptions options, QWidget* parent = nullptr);

  TableLayoutKind layoutKind() const { return kind_; }
  const TableLayoutMetrics& metrics() const { return metrics_; }
  int columnCount() const { return columns_; }
  // The grid lines of the uniform and fallback layouts.
  const GridBorder& gridBorder() const { return gridBorder_; }
  // One frame per cell, row by row (placed cells in placement order for merged cells; fallback rows
  // padded with empty cells to the widest row).
  const std::vector<TableCellFrame*>& cellFrames() const { return frames_; }

  // The layout at a width: column widths, row heights and cell rectangles.
  struct Geometry {
    std::vector<double> columns;
    std::vector<double> rows;
    std::vector<QRectF> cells;
    double width = 0;
    double height = 0;
  };
  Geometry geometryAt(double width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class GridLines;
  TableCellFrame* framedCell(const TableEmbedCell& cell, std::optional<double> largestWidth);
  std::vector<double> flexibleColumns(double width) const;
  void buildUniform(const TableEmbedGrid& grid);
  void buildMerged(const TableEmbedGrid& grid);
  void buildFallback();

  TableEmbedData table_;
  TableViewOptions options_;
  TableLayoutKind kind_ = TableLayoutKind::uniform;
  TableLayoutMetrics metrics_;
  int columns_ = 1;
  GridBorder gridBorder_;
  std::vector<TableCellFrame*> frames_;
  // Merged layout: each frame's row, column and spans.
  struct Span {
    int row, column, rows, columns;
  };
  std::vector<Span> spans_;
  std::vector<double> mergedRows_;
  GridLines* lines_ = nullptr;
};

}  // namespace vorlen::richtext::table
