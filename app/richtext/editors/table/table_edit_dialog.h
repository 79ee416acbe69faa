#pragma once
// The dialog that inserts a new table or edits one in place: caption, cells, rows and columns and column
// widths on an editing state; the document changes only when it saves or deletes.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>
#include <memory>

#include "table_dialog_frame.h"
#include "table_drafts.h"
#include "table_edit_grid.h"
#include "table_edit_target.h"
#include "table_grid_area.h"

namespace vorlen::richtext::table {

enum class TableEditDialogResult { saved, cancelled, deleted, dismissed };
QString textForm(TableEditDialogResult result);

class TableEditDialog : public TableDialogFrame {
  Q_OBJECT
 public:
  struct Inputs {
    std::shared_ptr<TableDocumentAccess> document;
    std::shared_ptr<const TableEmbedNode> node;  // none when inserting
    TableEmbedData table;
    MediaSourceMap localMedia;
    CellImageResolver resolver;
    // Inserting exactly when given: receives the table on "保存".
    std::function<void(const TableEmbedData&)> onInsert;
    // Where messages show: the page the dialog opened over; the dialog itself when none.
    QPointer<QWidget> messageContext;
  };

  explicit TableEditDialog(Inputs inputs, QWidget* parent = nullptr);

  bool inserting() const { return bool(inputs_.onInsert); }
  const TableEditState& state() const { return state_; }
  const TableEmbedData& workingTable() const { return working_; }
  TableDialogBody* surface() const { return body_; }
  TableEditGrid* grid() const { return grid_; }
  TableGridArea* gridArea() const { return area_; }
  QLabel* cellHint() const { return cellHint_; }

  // "保存": inserts, or writes the table back in place (the dialog stays open when it cannot be found).
  void save();
  // "删除表格" / "放弃插入" after its confirmation.
  static QCoro::Task<void> deleteOrDiscardTable(QPointer<TableEditDialog> dialog);
  // Deleting a row or column with content asks first; nothing with one left.
  static QCoro::Task<void> deleteRow(QPointer<TableEditDialog> dialog, int row);
  static QCoro::Task<void> deleteColumn(QPointer<TableEditDialog> dialog, int column);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  static QCoro::Task<void> deleteLine(QPointer<TableEditDialog> dialog, int index, bool row);
  void rebuild();
  void fitCellHint();
  TableEditGridInputs gridInputs(double offered) const;
  bool shown() const { return isVisible(); }
  void close(TableEditDialogResult result);

  Inputs inputs_;
  TableEditState state_;
  TableEmbedData working_;
  QString gridError_;
  TableDialogBody* body_ = nullptr;
  TableGridArea* area_ = nullptr;
  TableEditGrid* grid_ = nullptr;
  QLabel* cellHint_ = nullptr;
  bool styled_ = false;
  bool rebuilding_ = false;
};

}  // namespace vorlen::richtext::table
