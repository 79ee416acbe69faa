/*
 * Formats balance transactions for export and names the file they go to. buildTransactionsCsv()
 * turns each transaction into a list of plain fields and passes every field, headings included,
 * through csvEscape(), so quoting is decided in one place. The type labels and the time format are
 * separate functions because the list rows use them too. Nothing here touches the disk; the result
 * is a byte array and a name.
 */
#include "payments/transactions_csv.h"

#include <QStringList>

#include "media/format_hundredths.h"

namespace vorlen::payments {

// The switch has no default, so a compiler that checks enum switches can point out a type added
// without a label. A value outside the enum gives an empty string.
QString balanceTransactionTypeLabel(BalanceTransactionType type) {
  switch (type) {
    case BalanceTransactionType::recharge:
      return QStringLiteral("充值");
    case BalanceTransactionType::monthlyFee:
      return QStringLiteral("月费");
    case BalanceTransactionType::seatFee:
      return QStringLiteral("学习能量");
    case BalanceTransactionType::readerAccessSlot:
      return QStringLiteral("历史读者开通（已停）");
    case BalanceTransactionType::authorSubscription:
      return QStringLiteral("教师专业版");
    case BalanceTransactionType::creationFee:
      return QStringLiteral("制作费（最终价）");
    case BalanceTransactionType::aiGenerateSpectrumFee:
      return QStringLiteral("AI 建谱费");
    case BalanceTransactionType::welcomeBonus:
      return QStringLiteral("新手赠送");
    case BalanceTransactionType::publishFee:
      return QStringLiteral("发布费");
    case BalanceTransactionType::rebate:
      return QStringLiteral("返利");
    case BalanceTransactionType::uploadFee:
      return QStringLiteral("媒体上传费");
    case BalanceTransactionType::uploadRefund:
      return QStringLiteral("媒体退还");
    case BalanceTransactionType::firstRechargeBonus:
      return QStringLiteral("首充赠送");
    case BalanceTransactionType::inviteRebate:
      return QStringLiteral("邀请返利");
    case BalanceTransactionType::adminGrant:
      return QStringLiteral("运营入账");
  }
  return {};
}

QString formatTransactionTime(const Timestamp& at) {
  // The fields as received: a UTC time stays UTC on any machine.
  return QDateTime::fromMSecsSinceEpoch(at.millisecondsSinceEpoch(), at.isUtc() ? Qt::UTC : Qt::LocalTime)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A quote inside the field is doubled before the whole is wrapped: a"b,c becomes "a""b,c". A field
// with none of the four characters is returned unchanged.
QString csvEscape(const QString& field) {
  if (!field.contains(u'"') && !field.contains(u',') && !field.contains(u'\n') && !field.contains(u'\r')) {
    return field;
  }
  QString quoted = field;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QByteArray buildTransactionsCsv(const std::vector<BalanceTransaction>& transactions,
                                const SpectrumNames& names) {
  const auto line = [](const QStringList& fields) {
    QStringList escaped;
    for (const QString& f : fields) escaped << csvEscape(f);
    return escaped.join(u',') + u'\n';
  };
  // An absent change leaves the cell empty, which keeps it distinct from a change of zero, which
  // is formatted as an amount.
  const auto optionalAmount = [](const std::optional<qint64>& v) {
    return v ? media::formatHundredths(*v) : QString();
  };
  // The byte-order mark becomes the bytes EF BB BF in toUtf8() and lets spreadsheet programs
  // recognise the encoding. It must stay the first character of the text.
  QString text = QChar(0xFEFF);
  // The order of these headings has to match the order of the fields in the loop below; nothing
  // else ties the two together.
  text += line({QStringLiteral("交易类型"), QStringLiteral("金额"), QStringLiteral("交易后余额"),
                QStringLiteral("额度变动"), QStringLiteral("积分变动"), QStringLiteral("时间"),
                QStringLiteral("备注"), QStringLiteral("题谱ID"), QStringLiteral("题谱名称")});
  for (const BalanceTransaction& t : transactions) {
    const QString spectrumId = t.relatedSpectrumId ? QString::number(*t.relatedSpectrumId) : QString();
    // value() gives an empty name for an id that is not in the table, so the row keeps its id
    // column and leaves the name blank.
    const QString spectrumName = t.relatedSpectrumId ? names.value(*t.relatedSpectrumId) : QString();
    text += line({balanceTransactionTypeLabel(t.transactionType), media::formatHundredths(t.amount),
                  media::formatHundredths(t.balanceAfter), optionalAmount(t.commercialDelta),
                  optionalAmount(t.promotionalDelta), formatTransactionTime(t.timestamp),
                  t.note.value_or(QString()), spectrumId, spectrumName});
  }
  return text.toUtf8();
}

// Both parts come from the same `localNow`, so the date and the time cannot fall on different
// sides of midnight.
QString transactionsCsvFileName(const QString& prefix, const QDateTime& localNow) {
  return prefix + u'_' + localNow.toString(QStringLiteral("yyyyMMdd")) + u'_' +
         localNow.toString(QStringLiteral("HHmmss")) + QStringLiteral(".csv");
}

// Any other extension stays in front: "list.txt" becomes "list.txt.csv", where
// withCsvExtensionIfMissing() would leave it alone.
QString withCsvExtension(const QString& name) {
  return name.endsWith(QStringLiteral(".csv")) ? name : name + QStringLiteral(".csv");
}

QString withCsvExtensionIfMissing(const QString& path) {
  // Both separators count, and without either the result is -1, so the segment starts at 0 and is
  // the whole path. Looking at the last segment alone keeps a dot in a folder name out of it:
  // "a.b/list" becomes "a.b/list.csv".
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString segment = path.mid(slash + 1);
  const qsizetype dot = segment.lastIndexOf(u'.');
  // A dot that starts the segment marks a hidden name, not an extension.
  if (dot > 0) return path;
  return path + QStringLiteral(".csv");
}

}  // namespace vorlen::payments
