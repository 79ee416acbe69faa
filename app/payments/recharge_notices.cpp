/*
 * Keeps two process-wide sets of order numbers, those settled in a dialog and those already
 * announced. A claim tests and inserts in one call, so a second claim fails.
 */
#include "payments/recharge_notices.h"

#include <QSet>

namespace vorlen::payments {

namespace {

QSet<QString>& settledInForeground() {
  static QSet<QString> set;
  return set;
}

QSet<QString>& noticeShown() {
  static QSet<QString> set;
  return set;
}

}  // namespace

void markSettledInForeground(const QString& outTradeNo) {
  if (!outTradeNo.isEmpty()) settledInForeground().insert(outTradeNo);
}

bool claimRechargeNotice(const QString& outTradeNo) {
  if (outTradeNo.isEmpty() || noticeShown().contains(outTradeNo)) return false;
  noticeShown().insert(outTradeNo);
  return true;
}

// The settled check leaves the number unclaimed, so the dialog can still claim it.
bool claimRecoveryNotice(const QString& outTradeNo) {
  if (outTradeNo.isEmpty() || settledInForeground().contains(outTradeNo)) return false;
  return claimRechargeNotice(outTradeNo);
}

}  // namespace vorlen::payments
