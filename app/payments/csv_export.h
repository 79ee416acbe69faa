#pragma once
// Saving transactions as a CSV file through the platform's save dialog, with the toasts that tell how it
// ended. The dialog is a seam: tests answer it with a path.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <variant>

#include "frame/state/state.h"
#include "payments/transactions_csv.h"

namespace vorlen::payments {

struct CsvSaved {
  QString path;
};
struct CsvSaveCancelled {};
struct CsvSaveFailed {
  QString error;
};
using CsvSaveResult = std::variant<CsvSaved, CsvSaveCancelled, CsvSaveFailed>;

// (context, title, suggested name, extension) → the chosen path; none or empty when cancelled. May throw.
using CsvSavePathPicker =
    std::function<QCoro::Task<std::optional<QString>>(QPointer<QWidget>, QString, QString, QString)>;
// The platform's save dialog by default.
extern const state::Holder<CsvSavePathPicker> csvSavePathPickerProvider;

QCoro::Task<CsvSaveResult> saveTransactionsCsv(QPointer<QWidget> context, QByteArray content,
                                               QString suggestedName);
// The whole export: "暂无可导出的记录" for nothing, else the dialog, the file and the outcome's toast. True
// when the file was written and the page is still shown.
QCoro::Task<bool> exportTransactions(QPointer<QWidget> page, QString prefix,
                                     std::vector<BalanceTransaction> transactions, SpectrumNames names);

}  // namespace vorlen::payments
