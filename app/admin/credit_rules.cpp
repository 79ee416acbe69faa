/*
 * Checks a typed credit amount, decides whether a preview may be applied, and writes previews and
 * results as labelled lines. Amounts are held in hundredths: the typed text is multiplied by 100
 * once here, and the reports format hundredths for reading.
 */
#include "admin/credit_rules.h"

#include <limits>

#include "admin/admin_report.h"
#include "media/format_hundredths.h"

namespace vorlen::admin {

// " +50 " gives 5000; "0", "-5" and "+" give none.
std::optional<qint64> parseCreditAmountHundredths(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  // Digits only (an optional plus sign): "1.5", "1e3" and "0x10" are not whole credits.
  QString digits = trimmed.startsWith(u'+') ? trimmed.mid(1) : trimmed;
  if (digits.isEmpty()) return std::nullopt;
  // Checked by hand because toLongLong() alone also takes a sign or leading spaces, so "++5" or "+
  // 5" would pass; digits of other scripts are refused here as well.
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return std::nullopt;
  bool ok = false;
  const qint64 credits = digits.toLongLong(&ok);
  // The bound is tested before multiplying, since signed overflow is undefined: 92233720368547758
  // credits still fit, one more does not. A number too large for 64 bits already has ok false.
  if (!ok || credits <= 0 || credits > std::numeric_limits<qint64>::max() / 100) return std::nullopt;
  return credits * 100;
}

// The grant request id is required besides the passed audit, and an empty one counts as missing.
bool creditApplyReady(const std::optional<AdminUserBalanceCreditPreviewResult>& preview) {
  return preview && preview->auditPassed && preview->grantRequestId && !preview->grantRequestId->isEmpty();
}

QString creditNoteLabel(AdminUserBalanceCreditNote note) {
  switch (note) {
    case AdminUserBalanceCreditNote::rechargeBackfill:
      return QStringLiteral("充值补录");
    case AdminUserBalanceCreditNote::activityGift:
      return QStringLiteral("活动赠送");
    case AdminUserBalanceCreditNote::issueCompensation:
      return QStringLiteral("问题补偿");
    case AdminUserBalanceCreditNote::otherAdjustment:
      // Shares its label with any value outside the enumerators.
      break;
  }
  return QStringLiteral("其他调整");
}

namespace {
// Keeps a missing amount missing, so that it does not read as a balance of 0 in a report.
std::optional<QString> money(const std::optional<qint64>& hundredths) {
  if (!hundredths) return std::nullopt;
  return media::formatHundredths(*hundredths);
}
}  // namespace

QString creditPreviewReport(const AdminUserBalanceCreditPreviewResult& p) {
  ReportLines lines;
  // The target user goes through add() with a placeholder, so its absence is spelled out; the
  // other optional values go through addIf().
  lines.add(QStringLiteral("auditPassed: "), p.auditPassed)
      .add(QStringLiteral("targetAuthUserId: "),
           p.targetAuthUserId ? p.targetAuthUserId->text() : QStringLiteral("(缺失)"))
      .addIf(QStringLiteral("userName: "), p.userName)
      .addIf(QStringLiteral("maskedPhone: "), p.maskedPhone)
      .addIf(QStringLiteral("currentBalance: "), money(p.currentBalance))
      .addIf(QStringLiteral("currentCommercialBalance: "), money(p.currentCommercialBalance))
      .addIf(QStringLiteral("currentPromotionalBalance: "), money(p.currentPromotionalBalance))
      .add(QStringLiteral("amount: "), media::formatHundredths(p.amount))
      .addIf(QStringLiteral("projectedBalanceAfter: "), money(p.projectedBalanceAfter))
      .addIf(QStringLiteral("grantRequestId: "), p.grantRequestId)
      .addIf(QStringLiteral("blockReason: "), p.blockReason);
  return lines.text();
}

QString creditApplyReport(const AdminUserBalanceCreditApplyResult& r) {
  ReportLines lines;
  lines.add(QStringLiteral("success: "), r.success)
      .add(QStringLiteral("applied: "), r.applied)
      .add(QStringLiteral("idempotentReplay: "), r.idempotentReplay)
      .add(QStringLiteral("confirmedProduction: "), r.confirmedProduction)
      .add(QStringLiteral("amount: "), media::formatHundredths(r.amount))
      .add(QStringLiteral("reason: "), r.reason)
      .addIf(QStringLiteral("balanceBefore: "), money(r.balanceBefore))
      .addIf(QStringLiteral("balanceAfter: "), money(r.balanceAfter))
      .addIf(QStringLiteral("transactionId: "), r.transactionId)
      .addIf(QStringLiteral("blockReason: "), r.blockReason);
  return lines.text();
}

}  // namespace vorlen::admin
