#pragma once
// The working state behind one recharge dialog: busy, the preset mirrored by the amount field, whether the
// contract was read, the contract number and signing time of the last order. It creates orders for the
// three channels, records each in the pending store before any payment step, and drives the payment
// app's flow to its end. One controller per open dialog: every dialog starts afresh.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "payments/recharge_channels.h"
#include "records.h"

namespace vorlen::payments {

struct RechargeDialogState {
  bool busy = false;
  std::optional<qint64> selectedPresetYuan;
  bool contractRead = false;
  std::optional<QString> contractNo;
  std::optional<Timestamp> signedAt;
  bool operator==(const RechargeDialogState&) const = default;
};

class RechargeDialogController : public QObject {
  Q_OBJECT
 public:
  // Toasts show over `toastContext` (the dialog) while it is shown, else over `fallbackContext`.
  RechargeDialogController(state::StateContainer& container, QWidget* toastContext, QWidget* fallbackContext,
                           QObject* parent = nullptr);

  const RechargeDialogState& state() const { return state_; }

  void selectPresetAmount(qint64 yuan);
  void clearPresetAmount();
  void markContractRead();
  void setBusy(bool busy);
  void recordContract(const QString& contractNo, const Timestamp& signedAt);

  // A QR-channel order; busy stays set for the QR dialog (its caller clears it). None when refused or
  // failed (shown as a toast).
  QCoro::Task<std::optional<AlipayPrecreateOrderInfo>> createQrOrder(QString amountText);
  // The payment app's flow. `dialog` is closed with true once the server confirmed the payment.
  QCoro::Task<AppPaySubmitResult> submitAppPay(QString amountText, QPointer<QWidget> dialog,
                                               QString universalLink);
  // A web-channel order's pay address; none when refused or failed.
  QCoro::Task<std::optional<QString>> createWapPayUrl(QString amountText);

 signals:
  void changed();

 private:
  // The busy, contract and amount checks, in this order; the amount in yuan when all pass.
  std::optional<qint64> guard(const QString& amountText);
  QCoro::Task<RechargePaymentOrderInfo> createOrder(qint64 amountCents, PaymentClientChannel channel,
                                                    std::optional<QString> returnUrl);
  void rememberPendingOrder(const RechargePaymentOrderInfo& order);
  QCoro::Task<bool> canLaunchAliPayApp();
  QCoro::Task<bool> queryRechargePaid(QString outTradeNo);
  void update(RechargeDialogState next);
  void toast(const QString& text) const;
  // Reports the failure being handled silently, shows its user text and clears busy.
  void endWithFailure(const QString& label);

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> toastContext_;
  QPointer<QWidget> fallbackContext_;
  RechargeDialogState state_;
};

// Removes the order from the signed-in account's pending store; nothing when signed out.
void removePendingForSession(state::StateContainer& container, const QString& outTradeNo);

}  // namespace vorlen::payments
