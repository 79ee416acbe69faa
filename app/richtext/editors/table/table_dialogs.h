#pragma once
// Opening the table dialogs: the edit handler of table embeds (the whole-table dialog, the caption
// dialog for merged cells, or the notice for irregular tables), and inserting a new table.
#include <qcoro/qcorotask.h>
#include <memory>

#include "table_edit_dialog.h"

namespace vorlen::richtext::table {

// "无法编辑表格": the table's rows and columns are irregular. Answers dismissed.
QCoro::Task<TableEditDialogResult> showTableBlockedNotice(QWidget* context);

// The edit handler of a table embed: dismissed for a node without a readable table; else by its edit
// access the notice, the caption dialog or the whole-table dialog.
QCoro::Task<TableEditDialogResult> openTableEmbedEditor(QWidget* context,
                                                        std::shared_ptr<TableDocumentAccess> document,
                                                        std::shared_ptr<const TableEmbedNode> node,
                                                        MediaSourceMap localMedia = {},
                                                        CellImageResolver resolver = {});
// The same, reading the table from the node again.
QCoro::Task<TableEditDialogResult> openTableEditDialog(QWidget* context,
                                                       std::shared_ptr<TableDocumentAccess> document,
                                                       std::shared_ptr<const TableEmbedNode> node,
                                                       MediaSourceMap localMedia, CellImageResolver resolver);
// The insert-table action: a new 2 × 2 table, put at the document's selection when saved.
QCoro::Task<TableEditDialogResult> openTableInsertDialog(QWidget* context,
                                                         std::shared_ptr<TableDocumentAccess> document);

}  // namespace vorlen::richtext::table
