#pragma once
// Process-wide memory of recharge orders, so the user hears of a payment at most once, whichever of the
// QR dialog, the app payment or the recovery poller confirms it first. Never cleared.
#include <QString>

namespace vorlen::payments {

// A recharge dialog settled the order: the recovery poller never announces it.
void markSettledInForeground(const QString& outTradeNo);
// True once per non-empty order number: the caller shows the success notice.
bool claimRechargeNotice(const QString& outTradeNo);
// As claimRechargeNotice, but false for an order a dialog settled.
bool claimRecoveryNotice(const QString& outTradeNo);

}  // namespace vorlen::payments
