/*
 * Turns transactions into CSV bytes, asks for a path and writes the file, then reports the outcome
 * as a toast. exportTransactions builds the content before the dialog opens and passes it to
 * saveTransactionsCsv, which folds cancelling, exceptions from the picker and write errors into
 * one result variant. The picker is read from the container found through the page, so it can be
 * replaced there.
 */
#include "payments/csv_export.h"

#include <QSaveFile>

#include "frame/errors/error_views.h"
#include "frame/helpers/app_log.h"
#include "frame/state/state_scope.h"
#include "frame/views/file_dialogs.h"

namespace vorlen::payments {

namespace {

// The parameters are taken by value because the coroutine's frame must own them while it is
// suspended.
QCoro::Task<std::optional<QString>> platformSaveDialog(QPointer<QWidget> context, QString title,
                                                       QString suggested, QString extension) {
  auto choosing = views::chooseFile(context, {.objectName = QStringLiteral("csv-save-dialog"),
                                              .title = title,
                                              .acceptMode = QFileDialog::AcceptSave,
                                              .fileMode = QFileDialog::AnyFile,
                                              .nameFilters = {QStringLiteral("CSV (*.%1)").arg(extension)},
                                              .selectedFile = suggested,
                                              .startIn = views::SaveFolder::documents,
                                              .defaultSuffix = extension});
  co_return co_await std::move(choosing);
}

}  // namespace

const state::Holder<CsvSavePathPicker> csvSavePathPickerProvider(QStringLiteral("csvSavePathPickerProvider"),
                                                                 [](state::Ref) -> CsvSavePathPicker {
                                                                   return &platformSaveDialog;
                                                                 });

QCoro::Task<CsvSaveResult> saveTransactionsCsv(QPointer<QWidget> context, QByteArray content,
                                               QString suggestedName) {
  state::StateContainer* container = context ? state::StateScope::containerOf(context) : nullptr;
  std::optional<QString> path;
  try {
    const CsvSavePathPicker picker =
        container ? container->read(csvSavePathPickerProvider) : CsvSavePathPicker(&platformSaveDialog);
    path = co_await picker(context, QStringLiteral("保存 CSV"), suggestedName, QStringLiteral("csv"));
  } catch (...) {
    co_return CsvSaveFailed{errorText(std::current_exception())};
  }
  // No path and an empty path both mean cancelled, so nothing is written.
  if (!path || path->isEmpty()) co_return CsvSaveCancelled{};
  const QString target = withCsvExtensionIfMissing(*path);
  // Written whole and flushed before it replaces an existing file.
  QSaveFile file(target);
  // The checks run in order and stop at the first failure; a short write counts as one. Without a
  // commit, QSaveFile drops what it has written and an existing target stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    co_return CsvSaveFailed{file.errorString()};
  }
  co_return CsvSaved{target};
}

QCoro::Task<bool> exportTransactions(QPointer<QWidget> page, QString prefix,
                                     std::vector<BalanceTransaction> transactions, SpectrumNames names) {
  if (transactions.empty()) {
    errors::showToastWhileShown(page, QStringLiteral("暂无可导出的记录"));
    co_return false;
  }
  const QByteArray content = buildTransactionsCsv(transactions, names);
  const QString name = withCsvExtension(transactionsCsvFileName(prefix, QDateTime::currentDateTime()));
  const CsvSaveResult result = co_await saveTransactionsCsv(page, content, name);
  // A page that was closed or hidden during the dialog gets no toast, and the result is false even
  // if the file was written.
  if (!page || !page->isVisible()) co_return false;
  if (const auto* saved = std::get_if<CsvSaved>(&result)) {
    errors::showToastWhileShown(page, QStringLiteral("CSV 已导出"), saved->path);
    co_return true;
  }
  if (std::holds_alternative<CsvSaveCancelled>(result)) {
    errors::showToastWhileShown(page, QStringLiteral("已取消导出"));
    co_return false;
  }
  // Saved and cancelled have returned by now, so std::get finds the one alternative left.
  errors::showToastWhileShown(page, QStringLiteral("导出失败"), std::get<CsvSaveFailed>(result).error);
  co_return false;
}

}  // namespace vorlen::payments
