/*
 * Works out the horizontal layout of a table, plus the minimum height of a row that has merged
 * cells. Stored widths pass through one check, and when they fail it the columns count as equal.
 * From there they become either whole-number weights, which are then spread over the total width
 * of a layout, or plain fractions of their sum. A cell's width limit is added up from the column
 * widths that the caller passes in. Nothing here keeps state, so results depend on the arguments
 * alone.
 */
#include "table_metrics.h"

#include <cmath>
#include <numeric>

namespace vorlen::richtext::table {

namespace {

// colWidths when they hold one positive entry per column.
const std::vector<double>* matchingWidths(const TableEmbedData& table, int columns) {
  if (!table.colWidths || int(table.colWidths->size()) != columns) return nullptr;
  // Written as a negated test so that NaN is refused along with zero and negative widths. Infinity
  // passes, which is why callers also check the sum.
  for (double w : *table.colWidths)
    if (!(w > 0)) return nullptr;
  // Points into the table's own vector, so it must not outlive the table or a change to its
  // colWidths.
  return &*table.colWidths;
}

}  // namespace

TableLayoutMetrics tableLayoutMetrics(int columns, bool fit, std::optional<double> width) {
  if (columns < 1) return {false, kColumnWidth, kColumnWidth};
  if (fit && width && std::isfinite(*width) && *width > 0) {
    const double w = *width;
    // With 400 px offered, 3 columns need 360 at full width and stretch to 133.3 each. Four need
    // 480, which is too much, but 352 at the minimum fits, so they get 100 each. Five need 440
    // even at the minimum, so they stay at 88 and the total exceeds the offer.
    if (kColumnWidth * columns <= w) return {true, w / columns, w};
    if (kFittedMinColumnWidth * columns <= w)
      return {true, std::min(std::max(w / columns, kFittedMinColumnWidth), kColumnWidth), w};
    return {true, kFittedMinColumnWidth, kFittedMinColumnWidth * columns};
  }
  return {false, kColumnWidth, kColumnWidth * columns};
}

std::vector<int> tableColumnWeights(const TableEmbedData& table, int columns) {
  std::vector<int> weights(size_t(std::max(columns, 0)), 1);
  const auto* widths = matchingWidths(table, columns);
  if (!widths) return weights;
  const double sum = std::accumulate(widths->begin(), widths->end(), 0.0);
  if (!(sum > 0) || !std::isfinite(sum)) return weights;
  // Widths 100 and 200 become 333 and 667. The lower bound of 1 keeps a very narrow column from
  // rounding to weight 0 and vanishing.
  for (size_t i = 0; i < weights.size(); ++i)
    weights[i] = int(std::clamp(std::round((*widths)[i] / sum * 1000), 1.0, 100000.0));
  return weights;
}

std::vector<double> scaledColumnWidths(const TableEmbedData& table, int columns,
                                       const TableLayoutMetrics& m) {
  const std::vector<int> weights = tableColumnWeights(table, columns);
  const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
  std::vector<double> out;
  // Every weight is at least 1, so the sum is positive whenever this loop runs; with no columns
  // there is no division at all.
  for (int w : weights) out.push_back(m.totalWidth * w / sum);
  return out;
}

std::optional<std::vector<double>> tableColumnWidthMap(const TableEmbedData& table, int columns) {
  const auto* widths = matchingWidths(table, columns);
  if (!widths) return std::nullopt;
  const double sum = std::accumulate(widths->begin(), widths->end(), 0.0);
  if (!(sum > 0) || !std::isfinite(sum)) return std::nullopt;
  std::vector<double> shares;
  for (double w : *widths) shares.push_back(w / sum);
  return shares;
}

int widestRowSpan(const TableEmbedData& table) {
  qint64 widest = 1;
  for (const auto& row : table.rows) {
    qint64 span = 0;
    for (const auto& cell : row.cells) span += std::max<qint64>(cell.colspan, 1);
    widest = std::max(widest, span);
  }
  // Spans are summed in 64 bits and capped at 65536 before narrowing, so a huge stored colspan
  // cannot overflow the int.
  return int(std::min<qint64>(widest, 1 << 16));
}

bool hasMergedPlacement(const TableEmbedGrid& grid) {
  return std::any_of(grid.placedCells.begin(), grid.placedCells.end(),
                     [](const TableEmbedPlacedCell& c) { return c.colspan > 1 || c.rowspan > 1; });
}

double mergedRowMinHeight(const TableEmbedCell& cell) {
  const auto has = [&](auto predicate) { return std::any_of(cell.runs.begin(), cell.runs.end(), predicate); };
  if (has([](const TableRun& r) { return std::holds_alternative<TableImageRun>(r); })) return 72;
  if (has([](const TableRun& r) {
        // An inline formula does not raise the height.
        const auto* latex = std::get_if<TableLatexRun>(&r);
        return latex && latex->display;
      }))
    return 56;
  return 36;
}

std::optional<double> cellSpanWidth(const std::vector<double>& columnWidths, const TableLayoutMetrics& m,
                                    int firstColumn, qint64 colspan, bool limitCells) {
  if (!limitCells) return std::nullopt;
  const qint64 span = std::max<qint64>(colspan, 1);
  double sum = 0;
  // Columns past the end are left out: from column 1 with span 5, widths 100, 150 and 50 give 200.
  // The first column must not be negative, since it is used as an index.
  for (qint64 c = firstColumn; c < firstColumn + span && c < qint64(columnWidths.size()); ++c)
    sum += columnWidths[size_t(c)];
  // When no column counted, the width is estimated from the uncut span, so span 2 at 120 gives
  // 240.
  if (!(sum > 0)) return m.columnWidth * double(span);
  return sum;
}

}  // namespace vorlen::richtext::table
