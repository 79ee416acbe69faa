/*
 * Turns a stored table into editable drafts, applies cell, row, column and width edits to them,
 * and builds the table to save. TableEditState fills its drafts through
 * TableCellDraft::fromCell(), and buildWorkingTable() goes back through toCell(), which returns
 * the stored cell when the content still matches. Row and column edits replace the drafts first
 * and adjust the selection afterwards, because the selection is worked out from the new counts.
 * Widths may be absent; when present, they follow column inserts and deletes.
 */
#include "table_drafts.h"

#include <cmath>
#include <numeric>

namespace vorlen::richtext::table {

namespace {

// An absent value, a value that is not an object and an empty object all count as no style.
bool nonEmptyObject(const std::optional<Json>& value) {
  return value && value->is_object() && !value->empty();
}

// Copies the looks of a cell but neither its runs nor its spans, so a cell added next to a merged
// one starts empty and at 1 × 1.
TableCellDraft emptyDraftStyledLike(const TableCellDraft& model) {
  TableCellDraft d;
  d.background = model.background;
  d.borders = model.borders;
  d.blockAttributes = model.blockAttributes;
  return d;
}

// The selection after a row or column at `removed` went, counted on one axis with `count` left.
std::optional<int> afterRemoval(int selected, int removed, int count) {
  // With four rows and row 3 selected, removing row 1 gives 2, the same cell at its new index.
  // Removing row 3 itself leaves three rows, so min(3, 2) selects the new last row. When a
  // selected middle row goes, the index stays and now names the row that followed it.
  if (count < 1) return std::nullopt;
  if (selected > removed) return selected - 1;
  if (selected == removed) return std::min(removed, count - 1);
  return selected;
}

}  // namespace

bool sameRunDraft(const TableRunDraft& a, const TableRunDraft& b) {
  // The kinds must match before the texts are compared, since std::get throws when the variant
  // holds another alternative.
  if (a.index() != b.index()) return false;
  if (const auto* t = std::get_if<TableTextRunDraft>(&a))
    return t->text == std::get<TableTextRunDraft>(b).text;
  if (const auto* f = std::get_if<TableInlineFormulaDraft>(&a))
    return f->latex == std::get<TableInlineFormulaDraft>(b).latex;
  if (const auto* f = std::get_if<TableDisplayFormulaDraft>(&a))
    return f->latex == std::get<TableDisplayFormulaDraft>(b).latex;
  return true;
}

TableCellDraft TableCellDraft::fromCell(const TableEmbedCell& cell) {
  TableCellDraft d;
  // Collects neighbouring texts until a run of another kind, or the end of the cell, flushes them
  // as one draft.
  std::optional<TableTextRunDraft> pending;
  const auto flush = [&] {
    if (pending) d.runs.emplace_back(std::move(*pending));
    pending.reset();
  };
  for (const TableRun& run : cell.runs) {
    if (const auto* text = std::get_if<TableTextRun>(&run)) {
      // Joined texts keep the attributes of the first run of the sequence.
      if (pending)
        pending->text += text->text;
      else
        pending = TableTextRunDraft{text->text, text->attributes};
      continue;
    }
    // The collected text has to be added before this run, otherwise the cell's content would
    // change its order.
    flush();
    if (const auto* latex = std::get_if<TableLatexRun>(&run)) {
      if (latex->display)
        d.runs.emplace_back(TableDisplayFormulaDraft{latex->latex});
      else
        d.runs.emplace_back(TableInlineFormulaDraft{latex->latex});
    } else {
      d.runs.emplace_back(TableKeptRunDraft{run});
    }
  }
  flush();
  d.colspan = cell.colspan;
  d.rowspan = cell.rowspan;
  d.background = cell.background;
  d.borders = cell.borders;
  d.blockAttributes = cell.blockAttributes;
  return d;
}

bool TableCellDraft::differsFrom(const TableEmbedCell& cell) const {
  // Both sides are compared in draft form. A cell stored as the two texts "ab" and "cd" has the
  // single draft "abcd", so a comparison with the stored runs themselves would report an untouched
  // cell as changed. Only runs are compared, not spans or styles.
  const TableCellDraft stored = fromCell(cell);
  if (stored.runs.size() != runs.size()) return true;
  for (size_t i = 0; i < runs.size(); ++i)
    if (!sameRunDraft(runs[i], stored.runs[i])) return true;
  return false;
}

TableEmbedCell TableCellDraft::toCell(const TableEmbedCell* stored) const {
  // Returning the stored cell keeps its separate text runs with their own attributes, which the
  // joined draft no longer holds.
  if (stored && !differsFrom(*stored)) return *stored;
  TableEmbedCell cell;
  for (const TableRunDraft& draft : runs) {
    if (const auto* text = std::get_if<TableTextRunDraft>(&draft)) {
      // Only a text of length zero is dropped, so one made of spaces is saved as typed. A formula
      // made of spaces is dropped, because formulas are trimmed first.
      if (!text->text.isEmpty()) cell.runs.emplace_back(TableTextRun{text->text, text->attributes});
    } else if (const auto* f = std::get_if<TableInlineFormulaDraft>(&draft)) {
      if (const QString latex = f->latex.trimmed(); !latex.isEmpty())
        cell.runs.emplace_back(TableLatexRun{latex, false});
    } else if (const auto* f = std::get_if<TableDisplayFormulaDraft>(&draft)) {
      if (const QString latex = f->latex.trimmed(); !latex.isEmpty())
        cell.runs.emplace_back(TableLatexRun{latex, true});
    } else {
      cell.runs.push_back(std::get<TableKeptRunDraft>(draft).run);
    }
  }
  cell.colspan = colspan;
  cell.rowspan = rowspan;
  cell.background = background;
  cell.borders = borders;
  cell.blockAttributes = blockAttributes;
  return cell;
}

bool TableCellDraft::hasContent() const {
  return std::any_of(runs.begin(), runs.end(), [](const TableRunDraft& d) {
    if (const auto* t = std::get_if<TableTextRunDraft>(&d)) return !t->text.trimmed().isEmpty();
    if (const auto* f = std::get_if<TableInlineFormulaDraft>(&d)) return !f->latex.trimmed().isEmpty();
    if (const auto* f = std::get_if<TableDisplayFormulaDraft>(&d)) return !f->latex.trimmed().isEmpty();
    // A kept run always counts as content, so a cell with nothing but an image makes its row and
    // column ask before they are deleted.
    return true;
  });
}

bool rowHasContent(const TableDrafts& drafts, int row) {
  if (row < 0 || row >= int(drafts.size())) return false;
  const auto& cells = drafts[size_t(row)];
  return std::any_of(cells.begin(), cells.end(), [](const TableCellDraft& d) { return d.hasContent(); });
}

bool columnHasContent(const TableDrafts& drafts, int column) {
  if (column < 0) return false;
  // Rows may have different lengths; one that ends before this column has no cell there and adds
  // no content.
  return std::any_of(drafts.begin(), drafts.end(), [column](const auto& row) {
    return column < int(row.size()) && row[size_t(column)].hasContent();
  });
}

bool cellHasStyles(const TableEmbedCell& cell) {
  return (cell.background && !cell.background->isEmpty()) || nonEmptyObject(cell.borders) ||
         nonEmptyObject(cell.blockAttributes);
}

bool tableHasCellStyles(const TableEmbedData& table) {
  for (const auto& row : table.rows)
    if (std::any_of(row.cells.begin(), row.cells.end(), cellHasStyles)) return true;
  // Borders of the table as a whole count as well, even when no single cell has a style.
  return nonEmptyObject(table.tableBorders);
}

std::optional<std::vector<double>> sanitizeColumnWidths(const std::optional<std::vector<double>>& widths,
                                                        int columns) {
  if (columns < 1 || !widths || widths->empty()) return std::nullopt;
  // Zero, negative and infinite widths are refused, and so is NaN, for which w > 0 is false.
  const auto positive = [](double w) { return w > 0 && std::isfinite(w); };
  std::vector<double> usable;
  std::copy_if(widths->begin(), widths->end(), std::back_inserter(usable), positive);
  if (usable.empty()) return std::nullopt;
  const size_t n = size_t(columns);
  // For two columns {1, 2, 3} gives {1, 2}. For three columns {2, 0, 4} fails this test and gets
  // the mean of 2 and 4 below, {3, 3, 3}; {1, 3} is too short for three and becomes {2, 2, 2}.
  if (widths->size() >= n && std::all_of(widths->begin(), widths->begin() + qsizetype(n), positive))
    return std::vector<double>(widths->begin(), widths->begin() + qsizetype(n));
  const double mean = std::accumulate(usable.begin(), usable.end(), 0.0) / double(usable.size());
  return std::vector<double>(n, mean);
}

TableEmbedData buildWorkingTable(const QString& caption, const std::optional<std::vector<double>>& widths,
                                 const TableDrafts& drafts, const TableEmbedData& input) {
  TableEmbedData table;
  // The id, version and table borders have no draft, so they are carried over from the input
  // table.
  table.id = input.id;
  table.version = input.version;
  table.tableBorders = input.tableBorders;
  for (size_t j = 0; j < drafts.size(); ++j) {
    TableEmbedRow row;
    for (size_t l = 0; l < drafts[j].size(); ++l) {
      // Cells are matched by position, also after rows or columns were inserted or deleted.
      const TableEmbedCell* stored =
          j < input.rows.size() && l < input.rows[j].cells.size() ? &input.rows[j].cells[l] : nullptr;
      row.cells.push_back(drafts[j][l].toCell(stored));
    }
    table.rows.push_back(std::move(row));
  }
  // A caption of nothing but spaces leaves the field unset, so clearing the text removes the
  // caption.
  if (const QString trimmed = caption.trimmed(); !trimmed.isEmpty()) table.caption = trimmed;
  table.colWidths = widths;
  return table;
}

TableEditState::TableEditState(const TableEmbedData& table) : caption_(table.caption.value_or(QString())) {
  for (const auto& row : table.rows) {
    std::vector<TableCellDraft> cells;
    for (const auto& cell : row.cells) cells.push_back(TableCellDraft::fromCell(cell));
    drafts_.push_back(std::move(cells));
  }
  // The first row decides the number of columns, as it does in columnCount().
  widths_ =
      sanitizeColumnWidths(table.colWidths, table.rows.empty() ? 0 : int(table.rows.front().cells.size()));
}

void TableEditState::selectCell(int row, int column) {
  selected_ = TableCellPosition{row, column};
}

void TableEditState::updateCell(int row, int column, TableCellDraft draft) {
  // The column is checked against the length of this row, which may differ from that of the first
  // row.
  if (row < 0 || row >= rowCount() || column < 0 || column >= int(drafts_[size_t(row)].size())) return;
  TableDrafts next = drafts_;
  next[size_t(row)][size_t(column)] = std::move(draft);
  drafts_ = std::move(next);
}

void TableEditState::insertRowAt(int index) {
  const int columns = columnCount();
  // Index 2 takes its styles from row 1. Index 0 has no row above it, so row 0 serves as the model
  // and ends up below the new row.
  const int model = std::max(index - 1, 0);
  std::vector<TableCellDraft> row;
  for (int c = 0; c < columns; ++c) {
    const bool styled = model < rowCount() && c < int(drafts_[size_t(model)].size());
    row.push_back(styled ? emptyDraftStyledLike(drafts_[size_t(model)][size_t(c)]) : TableCellDraft{});
  }
  TableDrafts next = drafts_;
  next.insert(next.begin() + std::clamp(index, 0, rowCount()), std::move(row));
  drafts_ = std::move(next);
  // A selection at or below the insertion point moves with its cell: with row 2 selected,
  // inserting at 1 or 2 makes it 3, and inserting at 3 leaves it alone.
  if (selected_ && selected_->row >= index) ++selected_->row;
  clampSelection();
}

void TableEditState::deleteRowAt(int index) {
  if (rowCount() <= 1 || index < 0 || index >= rowCount()) return;
  TableDrafts next = drafts_;
  next.erase(next.begin() + index);
  drafts_ = std::move(next);
  if (selected_) {
    // The drafts are already replaced here, so rowCount() is the number of rows left, which
    // afterRemoval() expects.
    const auto row = afterRemoval(selected_->row, index, rowCount());
    selected_ = row ? std::optional(TableCellPosition{*row, selected_->column}) : std::nullopt;
  }
  clampSelection();
}

void TableEditState::insertColumnAt(int index) {
  TableDrafts next = drafts_;
  const int model = std::max(index - 1, 0);
  for (auto& row : next) {
    // The styled cell is made before the insert, which shifts the cells of the row and would put
    // another one at the model's index.
    const TableCellDraft styled =
        model < int(row.size()) ? emptyDraftStyledLike(row[size_t(model)]) : TableCellDraft{};
    // The position is clamped for each row, so a row shorter than the index gets its new cell at
    // its end.
    row.insert(row.begin() + std::clamp(index, 0, int(row.size())), styled);
  }
  drafts_ = std::move(next);
  if (widths_ && !widths_->empty()) {
    std::vector<double> widths = *widths_;
    const int k = std::clamp(index, 0, int(widths.size()));
    double inserted;
    // With widths {1, 3}, index 0 inserts 1 and gives {1, 1, 3}; index 1 inserts the mean of its
    // neighbours and gives {1, 2, 3}; index 2 inserts the mean of all and gives {1, 3, 2}.
    if (k == 0)
      inserted = widths.front();
    else if (k < int(widths.size()))
      inserted = (widths[size_t(k - 1)] + widths[size_t(k)]) / 2;
    else
      inserted = std::accumulate(widths.begin(), widths.end(), 0.0) / double(widths.size());
    widths.insert(widths.begin() + k, inserted);
    widths_ = std::move(widths);
  }
  if (selected_ && selected_->column >= index) ++selected_->column;
  clampSelection();
}

void TableEditState::deleteColumnAt(int index) {
  if (columnCount() <= 1 || index < 0 || index >= columnCount()) return;
  TableDrafts next = drafts_;
  for (auto& row : next)
    if (index < int(row.size())) row.erase(row.begin() + index);
  drafts_ = std::move(next);
  // A single width is never removed, so the list does not become empty.
  if (widths_ && widths_->size() > 1 && index < int(widths_->size())) {
    std::vector<double> widths = *widths_;
    widths.erase(widths.begin() + index);
    widths_ = std::move(widths);
  }
  if (selected_) {
    const auto column = afterRemoval(selected_->column, index, columnCount());
    selected_ = column ? std::optional(TableCellPosition{selected_->row, *column}) : std::nullopt;
  }
  clampSelection();
}

void TableEditState::setColumnWidths(const std::vector<double>& pixels) {
  if (int(pixels.size()) != columnCount()) return;
  if (!std::all_of(pixels.begin(), pixels.end(), [](double w) { return std::isfinite(w) && w > 0; })) return;
  const double sum = std::accumulate(pixels.begin(), pixels.end(), 0.0);
  // Finite widths can still add up to infinity, and dividing by that would turn the fractions into
  // zeros.
  if (!(sum > 0) || !std::isfinite(sum)) return;
  std::vector<double> fractions;
  // Pixel widths {100, 300} become {0.25, 0.75}.
  for (double w : pixels) fractions.push_back(w / sum);
  widths_ = std::move(fractions);
}

void TableEditState::clampSelection() {
  if (!selected_) return;
  // Without rows or columns the range below would be 0 to -1, and std::clamp requires a lower
  // bound that is not above the upper one.
  if (rowCount() < 1 || columnCount() < 1) {
    selected_.reset();
    return;
  }
  selected_->row = std::clamp(selected_->row, 0, rowCount() - 1);
  selected_->column = std::clamp(selected_->column, 0, columnCount() - 1);
}

}  // namespace vorlen::richtext::table
