/*
 * Follows one order from waiting to paid. Stream notifications and timer queries both end in
 * onPaid, where the paid flag lets the first through and turns later ones away. State changes go
 * through update, which tells listeners what the state was before. Queries suspend, so the
 * controller can be destroyed while one waits.
 */
#include "payments/qr_recharge_controller.h"

#include "endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/server_holders.h"
#include "frame/errors/app_error.h"
#include "frame/helpers/app_log.h"
#include "payments/recharge_notices.h"
#include "payments/recharge_order_controller.h"
#include "payments/recharge_timings.h"
#include "stream_endpoints.h"

namespace vorlen::payments {

// checkStatus asks for this text only while the server has not marked the order paid, so a
// successful trade reads as confirmed but not yet credited. An unlisted status is shown as it
// came.
QString tradeStatusText(const RechargeOrderStatusInfo& status) {
  if (!status.tradeStatus) return QStringLiteral("等待付款");
  const QString& s = *status.tradeStatus;
  if (s == QLatin1String("TRADE_CLOSED")) return QStringLiteral("订单已关闭，请重新发起支付");
  if (s == QLatin1String("TRADE_SUCCESS") || s == QLatin1String("TRADE_FINISHED")) {
    return QStringLiteral("支付已确认，到账处理中，请稍后刷新");
  }
  return QStringLiteral("支付状态：") + s;
}

QrRechargeController::QrRechargeController(state::StateContainer& container, AlipayPrecreateOrderInfo order,
                                           QObject* parent)
    : QObject(parent), container_(&container), order_(std::move(order)) {
  timer_.setInterval(container.read(rechargeTimingsProvider).qrStatusCheckMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (state_.paid) {
      stopPolling();
      return;
    }
    checkStatus(false);
  });
  subscribe();
  startPolling();
}

QrRechargeController::~QrRechargeController() {
  subscription_.reset();
  stopPolling();
}

void QrRechargeController::subscribe() {
  MethodStreamClient* streams = container_->read(app_state::serverAccessProvider).streams;
  // Without a stream client the timer's queries are the only way to learn of the payment.
  if (!streams) return;
  subscription_ = subscribePaymentNotification(*streams);
  // Items of another type or for another order are ignored. onPaid has no suspension point, so it
  // is finished when this handler returns and its task can be dropped.
  connect(subscription_.get(), &MethodStream::itemReceived, this, [this](const ProtocolValue& item) {
    const auto* notice = item.get<PaymentNotification>();
    if (notice && notice->outTradeNo == order_.outTradeNo) onPaid(notice->points);
  });
  // The error text never carries the order: only the stream's own failure.
  connect(subscription_.get(), &MethodStream::failed, this, [](const std::exception_ptr& error) {
    appLog(QStringLiteral("Payment subscription error: ") + errorText(error));
  });
  connect(subscription_.get(), &MethodStream::finished, this, [this] {
    if (state_.paid) return;
    QrRechargeState next = state_;
    next.message = QStringLiteral("连接已断开，请手动刷新");
    next.loading = false;
    update(next);
  });
}

// An unchanged state emits nothing, so repeated queries with the same answer do not disturb the
// listeners.
void QrRechargeController::update(QrRechargeState next) {
  if (next == state_) return;
  const QrRechargeState previous = state_;
  state_ = std::move(next);
  emit changed(previous);
}

void QrRechargeController::startPolling() {
  timer_.stop();
  timer_.start();
}

void QrRechargeController::stopPolling() {
  timer_.stop();
}

// A tick that falls while a query is still waiting returns at once, so slow replies never pile up.
QCoro::Task<void> QrRechargeController::checkStatus(bool showLoading) {
  if (state_.paid || inFlight_ || !container_) co_return;
  QPointer<QrRechargeController> self(this);
  inFlight_ = true;
  if (showLoading) {
    QrRechargeState next = state_;
    next.loading = true;
    update(next);
  }
  try {
    ApiClient& client = container_->read(app_state::serverAccessProvider).requireClient();
    const RechargeOrderStatusInfo status = co_await client.endpoints().payment.queryRechargeOrderStatus(
        PaymentProvider::alipay, order_.outTradeNo, 100);
    // The dialog may have closed during the wait and taken this object with it; no member may be
    // touched before this check.
    if (!self) co_return;
    if (status.paid) {
      co_await onPaid(std::nullopt);
      if (!self) co_return;
    } else {
      // An absent trade status compares unequal, so only an explicit closure drops the pending
      // entry.
      if (status.tradeStatus == QStringLiteral("TRADE_CLOSED") && container_) {
        removePendingForSession(*container_, order_.outTradeNo);
      }
      QrRechargeState next = state_;
      next.message = tradeStatusText(status);
      update(next);
    }
  } catch (...) {
    if (!self) co_return;
    errors::reportAppError(std::current_exception(), std::nullopt,
                           QStringLiteral("QrRechargeController.checkStatus"),
                           errors::ErrorDisplayMode::silent);
    if (showLoading) {
      QrRechargeState next = state_;
      next.message = QStringLiteral("查询失败，请点击刷新重试");
      update(next);
    }
  }
  // Reached after success and after a caught failure alike; if the flag stayed set, every later
  // query would return at once.
  inFlight_ = false;
  if (showLoading) {
    QrRechargeState next = state_;
    next.loading = false;
    update(next);
  }
}

// The status query passes no points, so state_.points stays empty on that path and the dialog
// falls back to the order's own figure.
QCoro::Task<void> QrRechargeController::onPaid(std::optional<qint64> points) {
  if (state_.paid) co_return;
  markSettledInForeground(order_.outTradeNo);
  if (container_) removePendingForSession(*container_, order_.outTradeNo);
  if (container_) container_->invalidate(app_state::authorBalanceProvider);
  // The bookkeeping and the timer stop come before update, because its signal makes the view close
  // the dialog this controller lives in.
  stopPolling();
  QrRechargeState next = state_;
  next.message = QStringLiteral("支付成功");
  next.paid = true;
  if (points) next.points = points;
  update(next);
  co_return;
}

}  // namespace vorlen::payments
