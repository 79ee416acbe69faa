#pragma once
// The dialog of tables with merged cells: a read-only preview, and only the caption to change. Saving
// writes the table back with the new caption and everything else exactly as it was read.
#include <QPointer>
#include <memory>

#include "table_dialog_frame.h"
#include "table_edit_dialog.h"
#include "table_embed_view.h"

namespace vorlen::richtext::table {

// The same table with the caption trimmed (none when that leaves nothing).
TableEmbedData tableWithCaption(const TableEmbedData& table, const QString& caption);
// A table with merged cells whose grid resolves with merged placements.
bool canSaveCaptionOnly(const TableEmbedData& table);

class TableCaptionDialog : public TableDialogFrame {
  Q_OBJECT
 public:
  struct Inputs {
    std::shared_ptr<TableDocumentAccess> document;
    std::shared_ptr<const TableEmbedNode> node;
    TableEmbedData table;
    MediaSourceMap localMedia;
    CellImageResolver resolver;
    QPointer<QWidget> messageContext;
  };

  explicit TableCaptionDialog(Inputs inputs, QWidget* parent = nullptr);

  TableDialogBody* surface() const { return body_; }
  TableGridArea* gridArea() const { return area_; }
  TableEmbedView* preview() const { return preview_; }
  bool saveAllowed() const { return saveAllowed_; }
  void save();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  QWidget* buildPreview(double width);

  Inputs inputs_;
  TableDialogBody* body_ = nullptr;
  TableGridArea* area_ = nullptr;
  TableEmbedView* preview_ = nullptr;
  bool saveAllowed_ = false;
};

}  // namespace vorlen::richtext::table
