#pragma once
// Placement of a table's cells on a rectangular grid, honouring spans, with the first structural fault
// reported as a message.
#include <QString>
#include <variant>
#include <vector>

#include "table_embed.h"

namespace vorlen::richtext {

enum class TableEmbedGridSlotKind { empty, anchor, covered };

struct TableEmbedGridSlot {
  TableEmbedGridSlotKind kind = TableEmbedGridSlotKind::empty;
  const TableEmbedCell* cell = nullptr;  // for anchors
  int anchorRow = -1;
  int anchorColumn = -1;
};

struct TableEmbedPlacedCell {
  int row = 0;
  int column = 0;
  const TableEmbedCell* cell = nullptr;
  int colspan = 1;
  int rowspan = 1;
};

// Points into the table it was resolved from, which must outlive it.
struct TableEmbedGrid {
  int columnCount = 0;
  int rowCount = 0;
  std::vector<TableEmbedGridSlot> gridSlots;  // row-major
  std::vector<TableEmbedPlacedCell> placedCells;

  const TableEmbedGridSlot& slotAt(int row, int column) const {
    return gridSlots[size_t(row * columnCount + column)];
  }
};

// The grid, or the message of the first fault.
std::variant<TableEmbedGrid, QString> resolveTableGrid(const TableEmbedData& table);
// The fault's message, or the empty text when the grid resolves.
QString tableGridError(const TableEmbedData& table);

}  // namespace vorlen::richtext
