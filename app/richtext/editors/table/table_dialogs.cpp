/*
 * Picks and shows the dialog a table gets and answers its outcome as a coroutine result. Both edit
 * entry points parse the node into a TableEmbedData, answer dismissed when that fails, and end in
 * route(), which switches on the table's edit access. The insert entry point needs no node: it
 * starts from a new table and gives TableEditDialog a callback that puts it into the document. A
 * dialog that ends without a result counts as dismissed.
 */
#include "table_dialogs.h"

#include <QPointer>

#include "frame/views/kit_button.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/snack_bar.h"
#include "frame/views/themed_label.h"
#include "table_caption_dialog.h"

namespace vorlen::richtext::table {

namespace {

TableEditDialogResult orDismissed(const std::optional<TableEditDialogResult>& result) {
  return result.value_or(TableEditDialogResult::dismissed);
}

// The shared pointers, table, media map and resolver are taken by value so that the coroutine
// frame owns them across the wait. A reference to a caller's temporary could dangle after the
// first suspension.
QCoro::Task<TableEditDialogResult> route(QWidget* context, std::shared_ptr<TableDocumentAccess> document,
                                         std::shared_ptr<const TableEmbedNode> node, TableEmbedData table,
                                         MediaSourceMap localMedia, CellImageResolver resolver) {
  const QPointer<QWidget> messages = views::messageHostOf(context);
  // The access is read before a branch moves the table into its dialog's inputs.
  switch (table.editAccess()) {
    case TableEditAccess::blockedNonRectangular: {
      auto notice = showTableBlockedNotice(context);
      const auto result = co_await std::move(notice);
      co_return result;
    }
    case TableEditAccess::mergeCaptionOnly: {
      TableCaptionDialog::Inputs in{
          document, node, std::move(table), std::move(localMedia), std::move(resolver), messages};
      // The lambda captures its own copy of the inputs, so creating the dialog does not depend on
      // the local variable.
      auto showing = views::showScopedDialog<TableEditDialogResult>(
          context, [in, context] { return new TableCaptionDialog(in, context); });
      const auto result = co_await std::move(showing);
      co_return orDismissed(result);
    }
    case TableEditAccess::full:
      break;
  }
  // The empty entry is onInsert. Without that callback TableEditDialog works as an editor and
  // replaces the node in the document on save.
  TableEditDialog::Inputs in{document, node,    std::move(table), std::move(localMedia), std::move(resolver),
                             {},       messages};
  auto showing = views::showScopedDialog<TableEditDialogResult>(
      context, [in, context] { return new TableEditDialog(in, context); });
  const auto result = co_await std::move(showing);
  co_return orDismissed(result);
}

}  // namespace

QCoro::Task<TableEditDialogResult> showTableBlockedNotice(QWidget* context) {
  // The bool only ends the wait: the button closes with true, but the outcome is dismissed however
  // the notice goes away.
  auto showing = views::showScopedDialog<bool>(context, []() -> QWidget* {
    auto* text = new views::ThemedLabel(QStringLiteral("该表格行列结构不规则，暂不支持整表编辑。"),
                                        views::TextRole::mutedForeground, views::TextSize::body14);
    text->setWordWrap(true);
    auto* ok = new views::KitButton(QStringLiteral("知道了"), views::ButtonVariant::primary);
    ok->setObjectName(QStringLiteral("table-blocked-ok"));
    auto* dialog = new views::KitDialog(QStringLiteral("无法编辑表格"), text, {ok});
    dialog->setObjectName(QStringLiteral("table-blocked-notice"));
    // With the button as the context object, the connection ends together with the button whose
    // pointer it captures.
    QObject::connect(ok, &QPushButton::clicked, ok, [ok] { views::closeScopedDialog(ok, true); });
    return dialog;
  });
  co_await std::move(showing);
  co_return TableEditDialogResult::dismissed;
}

QCoro::Task<TableEditDialogResult> openTableEmbedEditor(QWidget* context,
                                                        std::shared_ptr<TableDocumentAccess> document,
                                                        std::shared_ptr<const TableEmbedNode> node,
                                                        MediaSourceMap localMedia,
                                                        CellImageResolver resolver) {
  if (!node) co_return TableEditDialogResult::dismissed;
  const auto table = TableEmbedData::fromEmbed(node->nodeType(), node->nodeData());
  if (!table) co_return TableEditDialogResult::dismissed;
  // A fully editable table goes through openTableEditDialog(), which parses the node once more.
  // The other kinds hand the table parsed here straight to route().
  if (table->editAccess() == TableEditAccess::full) {
    auto opening = openTableEditDialog(context, document, node, std::move(localMedia), std::move(resolver));
    const auto result = co_await std::move(opening);
    co_return result;
  }
  auto routing = route(context, document, node, *table, std::move(localMedia), std::move(resolver));
  const auto result = co_await std::move(routing);
  co_return result;
}

QCoro::Task<TableEditDialogResult> openTableEditDialog(QWidget* context,
                                                       std::shared_ptr<TableDocumentAccess> document,
                                                       std::shared_ptr<const TableEmbedNode> node,
                                                       MediaSourceMap localMedia,
                                                       CellImageResolver resolver) {
  if (!node) co_return TableEditDialogResult::dismissed;
  const auto table = TableEmbedData::fromEmbed(node->nodeType(), node->nodeData());
  if (!table) co_return TableEditDialogResult::dismissed;
  // The access is not tested here, so a direct call with a merged or irregular table still gets
  // the caption dialog or the notice from route().
  auto routing = route(context, document, node, *table, std::move(localMedia), std::move(resolver));
  const auto result = co_await std::move(routing);
  co_return result;
}

QCoro::Task<TableEditDialogResult> openTableInsertDialog(QWidget* context,
                                                         std::shared_ptr<TableDocumentAccess> document) {
  // The document is required up front because the insert callback below dereferences it without a
  // check of its own.
  if (!context || !context->isVisible() || !document) co_return TableEditDialogResult::dismissed;
  TableEmbedData table = TableEmbedData::createNew();
  if (table.editAccess() != TableEditAccess::full) {
    auto notice = showTableBlockedNotice(context);
    const auto result = co_await std::move(notice);
    co_return result;
  }
  TableEditDialog::Inputs in;
  in.table = std::move(table);
  in.document = document;
  // Setting onInsert turns the dialog into an inserting one: it changes the title and the delete
  // button, and save() calls it instead of replacing a node. The captured shared pointer keeps the
  // document alive for as long as the callback exists.
  in.onInsert = [document](const TableEmbedData& t) { insertTableEmbed(*document, t); };
  in.messageContext = views::messageHostOf(context);
  auto showing = views::showScopedDialog<TableEditDialogResult>(
      context, [in, context] { return new TableEditDialog(in, context); });
  const auto result = co_await std::move(showing);
  co_return orDismissed(result);
}

}  // namespace vorlen::richtext::table
