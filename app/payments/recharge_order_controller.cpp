/*
 * Takes a recharge order from the button press to its result. The three order methods follow one
 * path: guard, busy, create and store the order, record its number, then check the field their
 * channel needs. State changes go through update, which signals only a real difference. After
 * their own awaits these methods test a QPointer to themselves, because the dialog can be
 * destroyed while the server or the payment app answers.
 */
#include "payments/recharge_order_controller.h"

#include <stdexcept>

#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/errors/error_views.h"
#include "frame/views/scoped_dialogs.h"
#include "payments/payment_holders.h"
#include "payments/pending_recharge_store.h"
#include "payments/recharge_notices.h"

namespace vorlen::payments {

using errors::ErrorDisplayMode;
using errors::reportAppError;

namespace {

// Local time to the millisecond, as the pending store keeps it.
Timestamp nowToTheMillisecond() {
  return Timestamp::fromMilliseconds(Timestamp::now().millisecondsSinceEpoch(), false);
}

}  // namespace

// The account is looked up at the moment of the call, as in rememberPendingOrder, so both reach
// the same list only while the session stays the same.
void removePendingForSession(state::StateContainer& container, const QString& outTradeNo) {
  const std::optional<Uuid> user = container.read(app_state::serverAccessProvider).signedInAuthUserId();
  if (!user) return;
  PendingRechargeStore(container.read(paymentPreferencesProvider)).remove(user->text(), outTradeNo);
}

// The container and both widgets are held through QPointers: the controller owns none of them, and
// each reads as null once destroyed.
RechargeDialogController::RechargeDialogController(state::StateContainer& container, QWidget* toastContext,
                                                   QWidget* fallbackContext, QObject* parent)
    : QObject(parent),
      container_(&container),
      toastContext_(toastContext),
      fallbackContext_(fallbackContext) {}

void RechargeDialogController::update(RechargeDialogState next) {
  if (next == state_) return;
  // Replaced before the signal, so a slot that reads state() sees the new values.
  state_ = std::move(next);
  emit changed();
}

void RechargeDialogController::selectPresetAmount(qint64 yuan) {
  RechargeDialogState next = state_;
  next.selectedPresetYuan = yuan;
  update(next);
}

void RechargeDialogController::clearPresetAmount() {
  if (!state_.selectedPresetYuan) return;
  RechargeDialogState next = state_;
  next.selectedPresetYuan.reset();
  update(next);
}

void RechargeDialogController::markContractRead() {
  if (state_.contractRead) return;
  RechargeDialogState next = state_;
  next.contractRead = true;
  update(next);
}

void RechargeDialogController::setBusy(bool busy) {
  if (state_.busy == busy) return;
  RechargeDialogState next = state_;
  next.busy = busy;
  update(next);
}

// The order methods pass the order number as the contract number and the local clock's time as the
// signing time. Both fields change in one update, so listeners get one signal and never a number
// without its time.
void RechargeDialogController::recordContract(const QString& contractNo, const Timestamp& signedAt) {
  RechargeDialogState next = state_;
  next.contractNo = contractNo;
  next.signedAt = signedAt;
  update(next);
}

void RechargeDialogController::toast(const QString& text) const {
  // Chosen anew for each toast, so a message that arrives after the dialog has closed lands on the
  // fallback widget.
  QWidget* context =
      toastContext_ && toastContext_->isVisible() ? toastContext_.data() : fallbackContext_.data();
  errors::showToastWhileShown(context, text);
}

// Call it only from inside a catch block, because std::current_exception is null elsewhere. The
// error is presented silently so that the toast is the one message the user sees.
void RechargeDialogController::endWithFailure(const QString& label) {
  const errors::AppError::Ptr error = errors::AppError::from(std::current_exception());
  error->present(label, ErrorDisplayMode::silent);
  toast(error->userMessage());
  setBusy(false);
}

// A press while busy is dropped without a word, while the other two refusals tell the user what is
// missing.
std::optional<qint64> RechargeDialogController::guard(const QString& amountText) {
  if (state_.busy) return std::nullopt;
  if (!state_.contractRead) {
    toast(QStringLiteral("请阅读交易合同后再继续"));
    return std::nullopt;
  }
  const std::optional<qint64> yuan = parseRechargeYuan(amountText);
  if (!yuan) toast(QStringLiteral("请输入有效充值金额"));
  return yuan;
}

// The record carries what the recovery poller needs later: provider and number for the query,
// points for the success text, and the creation time for the age limit. Nothing is stored when
// nobody is signed in.
void RechargeDialogController::rememberPendingOrder(const RechargePaymentOrderInfo& order) {
  if (!container_) return;
  const std::optional<Uuid> user = container_->read(app_state::serverAccessProvider).signedInAuthUserId();
  if (!user) return;
  const PendingRecharge record{.outTradeNo = order.outTradeNo,
                               .provider = PaymentProvider::alipay,
                               .channel = order.channel,
                               .amountCents = order.amountCents,
                               .points = order.points,
                               .createdAt = nowToTheMillisecond()};
  PendingRechargeStore(container_->read(paymentPreferencesProvider)).upsert(user->text(), record);
}

// Failures leave as exceptions, so the callers' catch blocks treat a closed container, a failed
// request and their own missing-field checks alike.
QCoro::Task<RechargePaymentOrderInfo> RechargeDialogController::createOrder(
    qint64 amountCents, PaymentClientChannel channel, std::optional<QString> returnUrl) {
  if (!container_) throw std::runtime_error("充值窗口已关闭");
  ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
  CreateRechargeOrderRequest request;
  request.provider = PaymentProvider::alipay;
  request.channel = channel;
  request.amountCents = amountCents;
  request.returnUrl = std::move(returnUrl);
  const RechargePaymentOrderInfo order =
      co_await client.endpoints().payment.createRechargeOrder(request, 100);
  // Stored before any payment step: an order paid elsewhere is still settled later.
  rememberPendingOrder(order);
  co_return order;
}

QCoro::Task<std::optional<AlipayPrecreateOrderInfo>> RechargeDialogController::createQrOrder(
    QString amountText) {
  QPointer<RechargeDialogController> self(this);
  const std::optional<qint64> yuan = guard(amountText);
  if (!yuan) co_return std::nullopt;
  setBusy(true);
  try {
    // The order is placed in hundredths: 30 yuan is sent as 3000.
    const RechargePaymentOrderInfo order =
        co_await createOrder(*yuan * 100, PaymentClientChannel::qr, std::nullopt);
    if (!self) co_return std::nullopt;
    // Recorded before the QR code is checked: the order exists on the server and in the pending
    // store even when the code is missing, so its number is kept too.
    recordContract(order.outTradeNo, nowToTheMillisecond());
    if (!order.qrCode || order.qrCode->isEmpty()) throw std::runtime_error("扫码充值结果缺少 qrCode");
    AlipayPrecreateOrderInfo info;
    info.qrCode = *order.qrCode;
    info.outTradeNo = order.outTradeNo;
    info.amountCents = order.amountCents;
    info.points = order.points;
    co_return info;
  } catch (...) {
    if (!self) co_return std::nullopt;
    endWithFailure(QStringLiteral("RechargeDialogController.createQrOrder"));
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> RechargeDialogController::createWapPayUrl(QString amountText) {
  QPointer<RechargeDialogController> self(this);
  const std::optional<qint64> yuan = guard(amountText);
  if (!yuan) co_return std::nullopt;
  setBusy(true);
  try {
    const RechargePaymentOrderInfo order =
        co_await createOrder(*yuan * 100, PaymentClientChannel::wap, QString());
    if (!self) co_return std::nullopt;
    recordContract(order.outTradeNo, nowToTheMillisecond());
    if (!order.payUrl || order.payUrl->isEmpty()) throw std::runtime_error("WAP 充值结果缺少 payUrl");
    // The address ends this controller's part, so busy is cleared here, unlike in createQrOrder,
    // where it outlasts the return.
    setBusy(false);
    co_return order.payUrl;
  } catch (...) {
    if (!self) co_return std::nullopt;
    endWithFailure(QStringLiteral("RechargeDialogController.createWapPayUrl"));
    co_return std::nullopt;
  }
}

// Leans towards true: a failed check or a vanished container lets the app payment go ahead, and
// only a definite "not installed" switches to the QR code.
QCoro::Task<bool> RechargeDialogController::canLaunchAliPayApp() {
  try {
    if (!container_) co_return true;
    const std::shared_ptr<AlipaySdk> sdk = container_->read(alipaySdkProvider);
    const bool installed = co_await sdk->isAppInstalled();
    co_return installed;
  } catch (...) {
    reportAppError(std::current_exception(), std::nullopt,
                   QStringLiteral("RechargeDialogController._canLaunchAliPayApp"), ErrorDisplayMode::silent);
    co_return true;
  }
}

// A failed query counts as unconfirmed, not as a failed payment. submitAppPay then reports the
// order as pending, and its stored record stays for the recovery poller.
QCoro::Task<bool> RechargeDialogController::queryRechargePaid(QString outTradeNo) {
  try {
    if (!container_) co_return false;
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    const RechargeOrderStatusInfo status = co_await client.endpoints().payment.queryRechargeOrderStatus(
        PaymentProvider::alipay, outTradeNo, 100);
    co_return status.paid;
  } catch (...) {
    reportAppError(std::current_exception(), std::nullopt,
                   QStringLiteral("RechargeDialogController._queryRechargePaid"), ErrorDisplayMode::silent);
    co_return false;
  }
}

QCoro::Task<AppPaySubmitResult> RechargeDialogController::submitAppPay(QString amountText,
                                                                       QPointer<QWidget> dialog,
                                                                       QString universalLink) {
  QPointer<RechargeDialogController> self(this);
  const std::optional<qint64> yuan = guard(amountText);
  if (!yuan) co_return AppPaySubmitResult::handled;
  // Busy before the app check: a second press while it runs must not make a second order.
  setBusy(true);
  const bool installed = co_await canLaunchAliPayApp();
  if (!self) co_return AppPaySubmitResult::handled;
  if (!installed) {
    // Busy must be off before the caller falls back, or guard would silently refuse the QR order.
    setBusy(false);
    toast(QStringLiteral("未检测到支付宝客户端，已切换为扫码支付"));
    co_return AppPaySubmitResult::fallbackToQr;
  }
  try {
    const RechargePaymentOrderInfo order =
        co_await createOrder(*yuan * 100, PaymentClientChannel::app, std::nullopt);
    if (!self) co_return AppPaySubmitResult::handled;
    recordContract(order.outTradeNo, nowToTheMillisecond());
    if (!order.orderString || order.orderString->isEmpty()) {
      throw std::runtime_error("App 充值结果缺少 orderString");
    }
    // The local shared_ptr keeps the SDK object alive across the await, even if the container lets
    // go of it meanwhile.
    const std::shared_ptr<AlipaySdk> sdk = container_->read(alipaySdkProvider);
    const QHash<QString, QString> answer =
        co_await sdk->pay(*order.orderString, true, AlipayEnvironment::online, universalLink);
    if (!self) co_return AppPaySubmitResult::handled;
    // A missing key gives an empty status, which falls to the last branch and shows the failure
    // text with nothing after the colon.
    const QString status = answer.value(QStringLiteral("resultStatus"));
    if (status == QLatin1String("9000")) {
      // The app's own answer does not settle the order; the server has to confirm it.
      const bool paid = co_await queryRechargePaid(order.outTradeNo);
      if (!self) co_return AppPaySubmitResult::handled;
      if (!paid) {
        // The order is not marked, claimed or removed on this path, so the recovery poller can
        // still find it and announce the payment.
        toast(QStringLiteral("支付结果确认中，到账可能有延迟"));
        setBusy(false);
        co_return AppPaySubmitResult::pendingUnconfirmed;
      }
      // From here claimRecoveryNotice fails for this order, so a poll that is already waiting for
      // its status cannot announce it as well.
      markSettledInForeground(order.outTradeNo);
      if (container_) {
        removePendingForSession(*container_, order.outTradeNo);
        container_->invalidate(app_state::authorBalanceProvider);
      }
      // The claim fails when the recovery poller announced the order while this method was
      // waiting. The dialog still closes with true then, only without a second toast.
      if (claimRechargeNotice(order.outTradeNo)) toast(QStringLiteral("支付成功，到账可能有延迟"));
      if (dialog) views::closeScopedDialog(dialog, true);
    } else if (status == QLatin1String("6001")) {
      toast(QStringLiteral("已取消支付"));
    } else {
      toast(QStringLiteral("支付失败：") + status);
    }
    // Closing the dialog can take this controller with it, hence the test before the last member
    // call.
    if (self) setBusy(false);
    co_return AppPaySubmitResult::handled;
  } catch (...) {
    if (!self) co_return AppPaySubmitResult::handled;
    // A visible dialog shows the error itself. Otherwise endWithFailure picks the place for the
    // toast and clears busy, which is why that branch returns early.
    if (dialog && dialog->isVisible()) {
      reportAppError(std::current_exception(), std::nullopt,
                     QStringLiteral("RechargeDialogController.submitAppPay"), ErrorDisplayMode::toast,
                     dialog);
    } else {
      endWithFailure(QStringLiteral("RechargeDialogController.submitAppPay"));
      co_return AppPaySubmitResult::handled;
    }
    setBusy(false);
    co_return AppPaySubmitResult::handled;
  }
}

}  // namespace vorlen::payments
