/*
 * Runs the dialog that edits or inserts a whole table. Caption and grid changes go into the
 * TableEditState, and rebuild() then derives the working table from it, checks it and refreshes
 * the grid, the notices, the hint and the save action. Deletions are coroutines that hold the
 * dialog by QPointer, because it may be gone by the time a question is answered. When editing,
 * saving or deleting acts on the node in the document; when inserting, saving hands the table to
 * onInsert.
 */
#include "table_edit_dialog.h"

#include <QEvent>

#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "table_dialog_style.h"
#include "table_grid.h"

namespace vorlen::richtext::table {

namespace ds = dialog_style;

QString textForm(TableEditDialogResult result) {
  // The enum's value is the index into this list, so the names have to stay in the order of the
  // enumerators.
  static const char* const names[] = {"saved", "cancelled", "deleted", "dismissed"};
  return QStringLiteral("TableEditDialogResult.") + QLatin1String(names[int(result)]);
}

namespace {

views::KitButton* deleteButton(bool inserting) {
  auto* button = new views::KitButton(inserting ? QStringLiteral("放弃插入") : QStringLiteral("删除表格"),
                                      views::ButtonVariant::destructive);
  button->setObjectName(QStringLiteral("table-edit-delete-table"));
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return button;
}

QString cellHintText(const std::optional<TableCellPosition>& selected) {
  if (!selected) return QStringLiteral("点击单元格编辑；用表格边缘 +/- 增删行列");
  // Positions count from 0 in the state and from 1 in the text: row 0, column 2 reads (1, 3).
  return QStringLiteral("格 (%1, %2) · 可直编").arg(selected->row + 1).arg(selected->column + 1);
}

}  // namespace

// The base class is built before the members, so the title and the button can still read the
// inputs parameter, which is moved into inputs_ only afterwards. The state is built from
// inputs_.table and therefore needs inputs_ to be initialised before it.
TableEditDialog::TableEditDialog(Inputs inputs, QWidget* parent)
    : TableDialogFrame(
          inputs.onInsert ? QStringLiteral("插入表格") : QStringLiteral("编辑表格"),
          [this] { close(TableEditDialogResult::cancelled); }, deleteButton(bool(inputs.onInsert)), parent),
      inputs_(std::move(inputs)),
      state_(inputs_.table) {
  // A resolver from the caller takes precedence; otherwise cell images are resolved from the local
  // media.
  if (!inputs_.resolver) inputs_.resolver = cellImageResolverFor(inputs_.localMedia);
  if (auto* trailing = findChild<views::KitButton*>(QStringLiteral("table-edit-delete-table")))
    connect(trailing, &QPushButton::clicked, this, [this] {
      shell::startGuarded(QStringLiteral("TableEditDialog.delete"), this,
                          [self = QPointer(this)] { return deleteOrDiscardTable(self); });
    });

  cellHint_ = tableMutedSmallLabel(cellHintText(std::nullopt), false);
  cellHint_->setObjectName(QStringLiteral("table-edit-cell-hint"));
  fitCellHint();
  auto* group = new TableToolbarGroup(QStringLiteral("单元格"), {cellHint_},
                                      QStringLiteral("table-edit-toolbar-group-cell"));

  TableEditGridCallbacks callbacks;
  callbacks.select = [this](int r, int c) {
    state_.selectCell(r, c);
    rebuild();
  };
  callbacks.cellChanged = [this](int r, int c, TableCellDraft draft) {
    state_.updateCell(r, c, std::move(draft));
    rebuild();
  };
  callbacks.insertRow = [this](int i) {
    state_.insertRowAt(i);
    rebuild();
  };
  callbacks.insertColumn = [this](int i) {
    state_.insertColumnAt(i);
    rebuild();
  };
  // Deleting may have to wait for an answer, so it runs as a coroutine, and deleteLine() does the
  // rebuild once the row is really gone. The column callback works the same way.
  callbacks.deleteRow = [this](int i) {
    shell::startGuarded(QStringLiteral("TableEditDialog.deleteRow"), this,
                        [self = QPointer(this), i] { return deleteRow(self, i); });
  };
  callbacks.deleteColumn = [this](int i) {
    shell::startGuarded(QStringLiteral("TableEditDialog.deleteColumn"), this,
                        [self = QPointer(this), i] { return deleteColumn(self, i); });
  };
  callbacks.columnWidths = [this](std::vector<double> pixels) {
    state_.setColumnWidths(pixels);
    rebuild();
  };
  grid_ = new TableEditGrid(std::move(callbacks));
  working_ = state_.build(inputs_.table);
  // The area does not exist yet, so no offered width is known. The rebuild() that ends the
  // constructor passes the one the area reports.
  grid_->setInputs(gridInputs(0));
  // The area gets the same grid back whatever the width; only the width offered to that grid
  // changes.
  area_ = new TableGridArea(state_.columnCount(), [this](double width, QWidget*) -> QWidget* {
    grid_->setOfferedWidth(width);
    return grid_;
  });

  body_ = new TableDialogBody({QStringLiteral("table-edit-caption"), {group}, area_, nullptr});
  setBody(body_);
  // The text is set before the signal is connected, so filling the field does not write back to
  // the state or start a rebuild.
  body_->captionField()->setText(state_.caption());
  connect(body_->captionField(), &QLineEdit::textChanged, this, [this](const QString& text) {
    state_.setCaption(text);
    rebuild();
  });
  rebuild();
}

TableEditGridInputs TableEditDialog::gridInputs(double offered) const {
  const auto& colors = theme::ThemeScope::themeOf(this).colors;
  TableEditGridInputs in;
  in.table = working_;
  in.drafts = state_.drafts();
  in.selected = state_.selectedCell();
  in.cells = {tableDialogCellStyle(this), colors.primary,   colors.mutedForeground,
              inputs_.localMedia,         inputs_.resolver, std::nullopt};
  in.gridLineColor = colors.border;
  // Scales the alpha the theme colour already has: an opaque border comes out at 0.55, a half
  // transparent one at about 0.275.
  in.gridLineColor.setAlphaF(in.gridLineColor.alphaF() * ds::kGridLineOpacity);
  in.offeredWidth = offered;
  return in;
}

void TableEditDialog::rebuild() {
  // A call that arrives while a rebuild is running is dropped, so changes made to the widgets
  // below cannot start a nested one. Before body_ is set there is nothing to refresh.
  if (rebuilding_ || !body_) return;
  rebuilding_ = true;
  working_ = state_.build(inputs_.table);
  gridError_ = tableGridError(working_);
  body_->setStructureError(gridError_);
  const bool styled = tableHasCellStyles(working_);
  // The notice is replaced only when the styled state flips, or when it is due but not there yet,
  // and not on every change of the caption.
  if (styled != styled_ || (styled && !body_->readonlyNotice())) {
    styled_ = styled;
    body_->setReadonlyNotice(
        styled ? tableReadonlyStyleNotice(QStringLiteral("table-edit-readonly-style-notice")) : nullptr);
  }
  cellHint_->setText(cellHintText(state_.selectedCell()));
  fitCellHint();
  // While the grid has an error the frame is given an empty function; the next rebuild without an
  // error puts save() back.
  setSaveAction(gridError_.isEmpty() ? std::function<void()>([this] { save(); }) : std::function<void()>());
  area_->setColumnCount(state_.columnCount());
  grid_->setInputs(gridInputs(area_->offeredWidth()));
  rebuilding_ = false;
}

void TableEditDialog::fitCellHint() {
  // As wide as its text, wrapping only past 260 px.
  const int natural = cellHint_->fontMetrics().horizontalAdvance(cellHint_->text()) + 1;
  cellHint_->setFixedWidth(std::min(natural, ds::kCellHintWrapWidth));
}

void TableEditDialog::changeEvent(QEvent* event) {
  TableDialogFrame::changeEvent(event);
  // Colours come from the theme the dialog is shown in, and again when it changes.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) rebuild();
}

void TableEditDialog::close(TableEditDialogResult result) {
  views::closeScopedDialog(this, result);
}

void TableEditDialog::save() {
  if (!gridError_.isEmpty()) return;
  // The widths are fitted to the column count once more for saving, so this table can differ from
  // the working one and is checked for errors again before it is used.
  const TableEmbedData table =
      buildWorkingTable(state_.caption(), sanitizeColumnWidths(state_.columnWidths(), state_.columnCount()),
                        state_.drafts(), inputs_.table);
  if (!tableGridError(table).isEmpty()) return;
  if (inserting()) {
    inputs_.onInsert(table);
    close(TableEditDialogResult::saved);
    return;
  }
  // Without a document or a node there is nothing to replace, and the dialog stays open with its
  // edits.
  if (!inputs_.document || !inputs_.node) return;
  TableEmbedEditTarget target(this, *inputs_.document, *inputs_.node, inputs_.messageContext);
  // Not found: the target said so, and every edit stays for another try.
  if (target.replace(table)) close(TableEditDialogResult::saved);
}

QCoro::Task<void> TableEditDialog::deleteOrDiscardTable(QPointer<TableEditDialog> dialog) {
  if (!dialog) co_return;
  // Read before the wait and kept, so that the question asked and the action taken afterwards
  // belong to the same mode.
  const bool inserting = dialog->inserting();
  auto asking =
      inserting
          ? confirmTableAction(dialog, QStringLiteral("确认放弃"), QStringLiteral("放弃后不会插入此表格。"),
                               QStringLiteral("放弃"))
          : confirmTableAction(dialog, QStringLiteral("确认删除表格"),
                               QStringLiteral("删除后将从当前内容中移除此表格。"), QStringLiteral("删除"));
  const bool yes = co_await std::move(asking);
  // The dialog may have been destroyed or closed during the wait, so the pointer is tested before
  // its members are touched.
  if (!yes || !dialog || !dialog->shown()) co_return;
  if (!inserting && dialog->inputs_.document && dialog->inputs_.node) {
    TableEmbedEditTarget target(dialog, *dialog->inputs_.document, *dialog->inputs_.node,
                                dialog->inputs_.messageContext);
    target.remove();
  }
  // Also when the table could not be found: the document is as it was, and the dialog has done its part.
  if (dialog && dialog->shown()) dialog->close(TableEditDialogResult::deleted);
}

QCoro::Task<void> TableEditDialog::deleteLine(QPointer<TableEditDialog> dialog, int index, bool row) {
  if (!dialog) co_return;
  // This reference points into the dialog, so it is read only up to the wait; the code after it
  // goes through the checked pointer.
  const TableEditState& state = dialog->state_;
  // The last row or column cannot be deleted. Testing this first avoids a question about a
  // deletion that deleteRowAt() or deleteColumnAt() would then ignore.
  if ((row ? state.rowCount() : state.columnCount()) <= 1) co_return;
  // Only a line with content needs an answer; an empty one is deleted without a question.
  if (row ? rowHasContent(state.drafts(), index) : columnHasContent(state.drafts(), index)) {
    auto asking = confirmTableAction(
        dialog, QStringLiteral("确认删除"),
        row ? QStringLiteral("该行含内容，确定删除？") : QStringLiteral("该列含内容，确定删除？"),
        QStringLiteral("删除"));
    const bool yes = co_await std::move(asking);
    if (!yes || !dialog || !dialog->shown()) co_return;
  }
  if (row)
    dialog->state_.deleteRowAt(index);
  else
    dialog->state_.deleteColumnAt(index);
  dialog->rebuild();
}

QCoro::Task<void> TableEditDialog::deleteRow(QPointer<TableEditDialog> dialog, int row) {
  // Returns the task of deleteLine() itself, with the pointer moved into that coroutine, so no
  // second coroutine is needed here.
  return deleteLine(std::move(dialog), row, true);
}

QCoro::Task<void> TableEditDialog::deleteColumn(QPointer<TableEditDialog> dialog, int column) {
  return deleteLine(std::move(dialog), column, false);
}

}  // namespace vorlen::richtext::table
