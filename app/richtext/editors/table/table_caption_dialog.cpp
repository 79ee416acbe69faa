/*
 * Runs the dialog that changes only the caption of a table with merged cells and shows the table
 * itself as a read-only preview. Each edit of the caption field leads to rebuild(), which checks
 * the captioned table and installs or clears the save action. Saving repeats the check, replaces
 * the table in the document and closes the dialog only if that succeeded. The input table is never
 * modified; each step derives a captioned copy from it.
 */
#include "table_caption_dialog.h"

#include <QEvent>

#include "frame/theme/theme_scope.h"
#include "frame/views/scoped_dialogs.h"
#include "table_dialog_style.h"
#include "table_drafts.h"
#include "table_grid.h"
#include "table_metrics.h"

namespace vorlen::richtext::table {

namespace ds = dialog_style;

// A caption of only white space removes the caption, so "  " gives none and " A " gives "A".
TableEmbedData tableWithCaption(const TableEmbedData& table, const QString& caption) {
  TableEmbedData out = table;
  const QString trimmed = caption.trimmed();
  out.caption = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
  return out;
}

// Two conditions must hold: the table declares merged cells, and its grid resolves with a merged
// placement. A table whose grid cannot be resolved answers false.
bool canSaveCaptionOnly(const TableEmbedData& table) {
  if (!table.hasMergedCells()) return false;
  const auto resolved = resolveTableGrid(table);
  const auto* grid = std::get_if<TableEmbedGrid>(&resolved);
  return grid && hasMergedPlacement(*grid);
}

TableCaptionDialog::TableCaptionDialog(Inputs inputs, QWidget* parent)
    : TableDialogFrame(
          QStringLiteral("编辑表题"),
          [this] { views::closeScopedDialog(this, TableEditDialogResult::cancelled); }, nullptr, parent),
      inputs_(std::move(inputs)) {
  // Has to precede the creation of the preview, whose options take the resolver from the inputs.
  if (!inputs_.resolver) inputs_.resolver = cellImageResolverFor(inputs_.localMedia);
  auto* notice = new TableThemedLabel(
      QStringLiteral("此表含合并单元格：表格结构与格内内容暂不支持编辑，仅可修改表题；下方为只读预览。"),
      [](const QWidget* w) {
        TableTextStyle style = tableDialogCellStyle(w);
        style.italic = true;
        return TableThemedLabel::Look{style.font(), theme::ThemeScope::themeOf(w).colors.mutedForeground};
      },
      true);
  notice->setObjectName(QStringLiteral("merge-table-edit-content-notice"));
  auto* only = new TableThemedLabel(
      QStringLiteral("仅可编辑表题"),
      [](const QWidget* w) {
        const auto& theme = theme::ThemeScope::themeOf(w);
        return TableThemedLabel::Look{theme.font(theme.typography.small), theme.colors.mutedForeground};
      },
      false);
  auto* group = new TableToolbarGroup(QStringLiteral("说明"), {only},
                                      QStringLiteral("merge-table-edit-toolbar-group-readonly"));
  const int columns = inputs_.table.rows.empty() ? 0 : int(inputs_.table.rows.front().cells.size());
  area_ = new TableGridArea(columns, [this](double width, QWidget*) { return buildPreview(width); });
  body_ = new TableDialogBody({QStringLiteral("merge-table-edit-caption"), {group}, area_, notice});
  setBody(body_);
  if (tableHasCellStyles(inputs_.table))
    body_->setReadonlyNotice(
        tableReadonlyStyleNotice(QStringLiteral("merge-table-edit-readonly-style-notice")));
  // The text is set before the signal is connected, so filling the field does not trigger a check;
  // the explicit rebuild() below makes the first one.
  body_->captionField()->setText(inputs_.table.caption.value_or(QString()));
  connect(body_->captionField(), &QLineEdit::textChanged, this, [this] { rebuild(); });
  rebuild();
}

QWidget* TableCaptionDialog::buildPreview(double width) {
  const auto& theme = theme::ThemeScope::themeOf(this);
  TableViewOptions options;
  options.gridLineColor = theme.colors.border;
  // Multiplies the alpha instead of setting it, so a border colour that is already translucent
  // stays proportionally fainter.
  options.gridLineColor.setAlphaF(options.gridLineColor.alphaF() * ds::kGridLineOpacity);
  options.cells = {tableDialogCellStyle(this), theme.colors.primary, theme.colors.mutedForeground,
                   inputs_.localMedia,         inputs_.resolver,     std::nullopt};
  options.fit = true;
  options.availableWidth = width;
  options.limitCells = true;
  // The caption stands in the field above, not in the preview.
  preview_ = new TableEmbedView(inputs_.table, options);
  preview_->setObjectName(QStringLiteral("merge-table-edit-preview"));
  // Mouse events pass through the preview, so nothing in it can be clicked or selected.
  preview_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The height depends on the width, so it is asked for at the preferred width.
  preview_->resize(preview_->sizeHint().width(), preview_->heightForWidth(preview_->sizeHint().width()));
  return preview_;
}

// Typing refreshes only the error text and the save action; the preview does not show the caption
// and is left alone.
void TableCaptionDialog::rebuild() {
  if (!body_) return;
  const TableEmbedData captioned = tableWithCaption(inputs_.table, body_->captionField()->text());
  const QString error = tableGridError(captioned);
  body_->setStructureError(error);
  saveAllowed_ = error.isEmpty() && canSaveCaptionOnly(captioned);
  // An empty function stands for no save action while the table has an error or does not qualify.
  setSaveAction(saveAllowed_ ? std::function<void()>([this] { save(); }) : std::function<void()>());
}

void TableCaptionDialog::changeEvent(QEvent* event) {
  TableDialogFrame::changeEvent(event);
  // The preview's colours are the theme's it is shown in.
  if ((event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) && area_)
    area_->rebuildContent();
}

void TableCaptionDialog::save() {
  if (!saveAllowed_ || !body_) return;
  const TableEmbedData table = tableWithCaption(inputs_.table, body_->captionField()->text());
  // The document and node are dereferenced just below, so both must be present by then.
  if (!canSaveCaptionOnly(table) || !inputs_.document || !inputs_.node) return;
  TableEmbedEditTarget target(this, *inputs_.document, *inputs_.node, inputs_.messageContext);
  // If the replacement fails the dialog stays open and the typed caption is kept.
  if (target.replace(table)) views::closeScopedDialog(this, TableEditDialogResult::saved);
}

}  // namespace vorlen::richtext::table
