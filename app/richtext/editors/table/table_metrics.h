#pragma once
// The widths and heights tables are laid out by: how wide columns are (88 to 120 px, fitted to the
// offered width or not), their relative weights from the stored colWidths, and the fixed row heights of
// tables with merged cells.
#include <optional>
#include <vector>

#include "table_embed.h"
#include "table_grid.h"

namespace vorlen::richtext::table {

inline constexpr double kColumnWidth = 120;
inline constexpr double kFittedMinColumnWidth = 88;

struct TableLayoutMetrics {
  bool fit = false;
  double columnWidth = kColumnWidth;
  double totalWidth = kColumnWidth;
  bool operator==(const TableLayoutMetrics&) const = default;
};

// Fitting applies only with a finite width above 0.
TableLayoutMetrics tableLayoutMetrics(int columns, bool fit, std::optional<double> availableWidth);
// One weight per column: colWidths in thousandths of their sum when they fit the columns, else all 1.
std::vector<int> tableColumnWeights(const TableEmbedData& table, int columns);
// Each column's share of the total width by weight.
std::vector<double> scaledColumnWidths(const TableEmbedData& table, int columns, const TableLayoutMetrics& m);
// Flexible shares from colWidths that fit the columns exactly and are all above 0; none means equal shares.
std::optional<std::vector<double>> tableColumnWidthMap(const TableEmbedData& table, int columns);
// The largest sum of spans over one row; at least 1.
int widestRowSpan(const TableEmbedData& table);
bool hasMergedPlacement(const TableEmbedGrid& grid);
// 72 with an image, else 56 with a display formula, else 36.
double mergedRowMinHeight(const TableEmbedCell& cell);
// The width a cell's content may take when cells are limited: its columns' widths; none when not limited.
std::optional<double> cellSpanWidth(const std::vector<double>& columnWidths, const TableLayoutMetrics& m,
                                    int firstColumn, qint64 colspan, bool limitCells);

}  // namespace vorlen::richtext::table
