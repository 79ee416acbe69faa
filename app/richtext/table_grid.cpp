/*
 * Turns a table's rows of spanning cells into a complete rectangular slot matrix, or into a
 * message about the first fault met. One pass over the spans fixes the grid's size, a second puts
 * each cell into the next free slot of its row and marks what it covers, and a last scan refuses a
 * slot that stayed empty. The result points at the cells of the table passed in, so changing its
 * row or cell vectors invalidates the grid.
 */
#include "table_grid.h"

#include <algorithm>

namespace vorlen::richtext {

namespace {

// Stored spans are clamped so that sums cannot overflow, and a grid above kMaxSlots is refused before its
// slot matrix is allocated: a hostile table must not exhaust memory.
constexpr qint64 kMaxSpan = 1 << 20;
constexpr qint64 kMaxSlots = 1 << 22;

int span(qint64 value) {
  return int(std::clamp<qint64>(value, 1, kMaxSpan));
}

}  // namespace

std::variant<TableEmbedGrid, QString> resolveTableGrid(const TableEmbedData& table) {
  if (table.rows.empty()) return QStringLiteral("表格无有效行");
  qint64 columns = 0;
  qint64 rowCount = qint64(table.rows.size());
  for (size_t r = 0; r < table.rows.size(); ++r) {
    qint64 width = 0;
    for (const TableEmbedCell& cell : table.rows[r].cells) {
      width += span(cell.colspan);
      // A rowspan may reach past the last stored row: a span of 3 at r = 1 makes the grid 4 rows
      // high, and spans from above must then fill the added rows completely.
      rowCount = std::max(rowCount, qint64(r) + span(cell.rowspan));
    }
    columns = std::max(columns, width);
  }
  if (columns < 1) return QStringLiteral("无法推断表格列数");
  // Each side is checked before the product, which therefore stays within 2^44, and the int casts
  // below lose nothing.
  if (columns > kMaxSlots || rowCount > kMaxSlots || columns * rowCount > kMaxSlots) {
    return QStringLiteral("表格网格过大");
  }

  TableEmbedGrid grid;
  grid.columnCount = int(columns);
  grid.rowCount = int(rowCount);
  grid.gridSlots.resize(size_t(columns * rowCount));
  const auto at = [&grid](int row, int column) -> TableEmbedGridSlot& {
    return grid.gridSlots[size_t(row * grid.columnCount + column)];
  };
  for (int r = 0; r < int(table.rows.size()); ++r) {
    int c = 0;
    for (const TableEmbedCell& cell : table.rows[size_t(r)].cells) {
      while (c < grid.columnCount && at(r, c).kind != TableEmbedGridSlotKind::empty) ++c;
      if (c >= grid.columnCount) {
        return QStringLiteral("第 %1 行单元格超出表格宽度（列数 %2）").arg(r + 1).arg(grid.columnCount);
      }
      const int s = span(cell.colspan);
      const int t = span(cell.rowspan);
      if (c + s > grid.columnCount) {
        return QStringLiteral("第 %1 行 colspan=%2 越界（列数 %3）").arg(r + 1).arg(s).arg(grid.columnCount);
      }
      // Only the slot at c is known to be free. If a rowspan from above holds column 1, a colspan
      // of 2 starting at column 0 runs into it. Row i stays in range because rowCount already
      // includes this span.
      for (int i = r; i < r + t; ++i) {
        for (int j = c; j < c + s; ++j) {
          if (at(i, j).kind != TableEmbedGridSlotKind::empty) {
            return QStringLiteral("第 %1 行第 %2 列与已有单元格重叠").arg(r + 1).arg(c + 1);
          }
        }
      }
      for (int i = r; i < r + t; ++i) {
        for (int j = c; j < c + s; ++j) {
          TableEmbedGridSlot& slot = at(i, j);
          slot.kind = (i == r && j == c) ? TableEmbedGridSlotKind::anchor : TableEmbedGridSlotKind::covered;
          slot.anchorRow = r;
          slot.anchorColumn = c;
          if (i == r && j == c) slot.cell = &cell;
        }
      }
      grid.placedCells.push_back({r, c, &cell, s, t});
      c += s;
    }
  }
  for (int i = 0; i < grid.rowCount; ++i) {
    for (int j = 0; j < grid.columnCount; ++j) {
      if (at(i, j).kind == TableEmbedGridSlotKind::empty) {
        return QStringLiteral("第 %1 行第 %2 列为空，表格网格不完整").arg(i + 1).arg(j + 1);
      }
    }
  }
  return grid;
}

QString tableGridError(const TableEmbedData& table) {
  auto result = resolveTableGrid(table);
  if (auto* message = std::get_if<QString>(&result)) return *message;
  return QString();
}

}  // namespace vorlen::richtext
