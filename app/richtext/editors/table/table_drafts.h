#pragma once
// A table held for editing: every stored cell as an editable draft (adjacent text runs joined), the
// caption, relative column widths and the selected cell, the structure edits on them, and the table to
// save built back from them (a cell left as it was is saved exactly as stored).
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "table_embed.h"

namespace vorlen::richtext::table {

struct TableTextRunDraft {
  QString text;
  Json attributes;  // of the first run of the joined sequence; null when none
};
struct TableInlineFormulaDraft {
  QString latex;
};
struct TableDisplayFormulaDraft {
  QString latex;
};
// An image run, kept as stored.
struct TableKeptRunDraft {
  TableRun run;
};
using TableRunDraft =
    std::variant<TableTextRunDraft, TableInlineFormulaDraft, TableDisplayFormulaDraft, TableKeptRunDraft>;

// Same kind and: equal texts (attributes aside), equal LaTeX (untrimmed); kept runs are always equal.
bool sameRunDraft(const TableRunDraft& a, const TableRunDraft& b);

struct TableCellDraft {
  std::vector<TableRunDraft> runs;
  qint64 colspan = 1;
  qint64 rowspan = 1;
  std::optional<QString> background;
  std::optional<Json> borders;
  std::optional<Json> blockAttributes;

  static TableCellDraft fromCell(const TableEmbedCell& cell);
  bool differsFrom(const TableEmbedCell& cell) const;
  // The stored cell itself when the draft does not differ from it; otherwise rebuilt runs (empty texts
  // and blank formulas left out, formulas trimmed) with the draft's spans and styles.
  TableEmbedCell toCell(const TableEmbedCell* stored) const;
  bool hasContent() const;
};

using TableDrafts = std::vector<std::vector<TableCellDraft>>;

bool rowHasContent(const TableDrafts& drafts, int row);
bool columnHasContent(const TableDrafts& drafts, int column);
bool cellHasStyles(const TableEmbedCell& cell);
bool tableHasCellStyles(const TableEmbedData& table);

// None without columns, entries or a positive entry; the widths when they fit; the first n of longer
// lists whose first n are positive; else n copies of the mean of the positive entries.
std::optional<std::vector<double>> sanitizeColumnWidths(const std::optional<std::vector<double>>& widths,
                                                        int columns);
TableEmbedData buildWorkingTable(const QString& caption, const std::optional<std::vector<double>>& widths,
                                 const TableDrafts& drafts, const TableEmbedData& input);

struct TableCellPosition {
  int row = 0;
  int column = 0;
  bool operator==(const TableCellPosition&) const = default;
};

// The editing state of one table dialog.
class TableEditState {
 public:
  explicit TableEditState(const TableEmbedData& table);

  const QString& caption() const { return caption_; }
  void setCaption(QString caption) { caption_ = std::move(caption); }
  const TableDrafts& drafts() const { return drafts_; }
  // Relative widths (their proportions count), one per column, or none.
  const std::optional<std::vector<double>>& columnWidths() const { return widths_; }
  const std::optional<TableCellPosition>& selectedCell() const { return selected_; }
  int rowCount() const { return int(drafts_.size()); }
  int columnCount() const { return drafts_.empty() ? 0 : int(drafts_.front().size()); }

  void selectCell(int row, int column);
  void updateCell(int row, int column, TableCellDraft draft);
  // A new row of empty cells styled like the row above it (the first row at index 0).
  void insertRowAt(int index);
  // Nothing with one row left.
  void deleteRowAt(int index);
  // A new column of empty cells styled like the column before it; widths gain the mean of their
  // neighbours (the first width at the start, the mean of all at the end).
  void insertColumnAt(int index);
  void deleteColumnAt(int index);
  // Pixel widths from a column resize become fractions of their sum; unusable lists are ignored.
  void setColumnWidths(const std::vector<double>& pixels);

  TableEmbedData build(const TableEmbedData& input) const {
    return buildWorkingTable(caption_, widths_, drafts_, input);
  }

 private:
  void clampSelection();

  QString caption_;
  TableDrafts drafts_;
  std::optional<std::vector<double>> widths_;
  std::optional<TableCellPosition> selected_;
};

}  // namespace vorlen::richtext::table
