#pragma once
// Balance transactions as a CSV file: UTF-8 with a byte-order mark, LF line ends, nine columns, fields
// quoted only when they hold a quote, comma, LF or CR. Also the labels of the transaction types and the
// time form that the list rows share.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

#include "records.h"

namespace vorlen::payments {

QString balanceTransactionTypeLabel(BalanceTransactionType type);
// "yyyy-MM-dd HH:mm" of the timestamp as the server sent it (UTC), whatever the machine's zone.
QString formatTransactionTime(const Timestamp& at);
QString csvEscape(const QString& field);
// Spectrum id → name, from the author's published products.
using SpectrumNames = QHash<qint64, QString>;
QByteArray buildTransactionsCsv(const std::vector<BalanceTransaction>& transactions,
                                const SpectrumNames& names);
// "<prefix>_<yyyyMMdd>_<HHmmss>.csv" of the local time.
QString transactionsCsvFileName(const QString& prefix, const QDateTime& localNow);
QString withCsvExtension(const QString& name);
// ".csv" appended when the path's last segment has no extension (a leading dot does not count).
QString withCsvExtensionIfMissing(const QString& path);

inline const QString kSelectedExportPrefix = QStringLiteral("交易记录");
inline const QString kFullExportPrefix = QStringLiteral("交易记录_全量");

}  // namespace vorlen::payments
