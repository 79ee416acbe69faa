#pragma once
// The editor of the one chosen cell of the table grid: a text field per text item, a chip per formula
// that opens a small LaTeX dialog, images shown as they are, and an empty field when the cell has no
// text yet. Every edit hands a new draft to the owner, which builds the editor again with it; fields
// keep their keys, so they keep their caret across the rebuilds.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
#include <functional>
#include <map>

#include "frame/views/kit_dialog.h"
#include "table_drafts.h"
#include "table_run_views.h"

namespace vorlen::richtext::table {

// Draft edits by ordinal: the n-th text item, inline formula or display formula (each kind counted on
// its own). A missing n-th text item is appended for a non-empty text; a missing formula leaves the
// draft as it is.
TableCellDraft replaceTextSegment(const TableCellDraft& draft, int n, const QString& text);
TableCellDraft replaceInlineFormula(const TableCellDraft& draft, int n, const QString& latex);
TableCellDraft replaceDisplayFormula(const TableCellDraft& draft, int n, const QString& latex);
TableCellDraft withSegments(const TableCellDraft& draft, std::vector<TableRunDraft> items);

// A growing multi-line field with an outlined border and the placeholder "单元格文本". It owns its text
// for as long as it lives: every change of text or caret reaches the current change callback, and a new
// text from outside replaces it (caret at the end) without being reported back.
class TableCellTextField : public QTextEdit {
  Q_OBJECT
 public:
  using Changed = std::function<void(const QString&)>;

  TableCellTextField(const QString& key, const QString& text, const TableTextStyle& style, Changed onChanged,
                     QWidget* parent = nullptr);

  // The field built again with a text, style and callback.
  void reconfigure(const QString& text, const TableTextStyle& style, Changed onChanged);
  QString placeholder() const { return QStringLiteral("单元格文本"); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void report();
  void applyStyle(const TableTextStyle& style);
  int documentHeight(int width) const;

  QString text_;  // the text it was last built with
  TableTextStyle style_;
  Changed onChanged_;
  bool listening_ = true;
};

// "编辑行内公式" / "编辑块级公式": the formula's LaTeX as plain text; "确定" answers the field's text as it
// is, "取消" nothing.
class TableCellFormulaDialog : public views::KitDialog {
  Q_OBJECT
 public:
  TableCellFormulaDialog(const QString& title, const QString& latex, QWidget* parent = nullptr);
  QTextEdit* field() const { return field_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTextEdit* field_;
};

// Shows the LaTeX dialog; hands its text to `apply` only when it was confirmed and `editor` is still
// shown then.
QCoro::Task<void> editCellFormula(QWidget* editor, QString title, QString latex,
                                  std::function<void(const QString&)> apply);

class TableCellEditor : public QScrollArea {
  Q_OBJECT
 public:
  using Changed = std::function<void(TableCellDraft)>;

  TableCellEditor(TableCellDraft draft, const TableRunContext& context, double width, Changed onChanged,
                  QWidget* parent = nullptr);

  const TableCellDraft& draft() const { return draft_; }
  // Built again with the stored draft: items keep their views by key.
  void setDraft(TableCellDraft draft);
  void setContext(const TableRunContext& context, double width);
  // Puts the caret at the end of the first text field.
  void focusFirstField();
  QWidget* itemView(const QString& key) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 private:
  class Column;
  struct Item {
    QString id;  // the key, or "kept-n" for images
    QWidget* view = nullptr;
    QString latex;  // chips: what they show
  };
  void rebuild(bool restyle);
  void editFormula(bool display, int n);
  int maxHeight() const;

  TableCellDraft draft_;
  TableRunContext context_;
  double width_;
  Changed onChanged_;
  Column* column_;
  std::vector<Item> items_;
};

}  // namespace vorlen::richtext::table
