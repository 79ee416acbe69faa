#pragma once
// Waits for one QR order's payment two ways at once: the server's payment notifications and a status
// query every 3 seconds. The first that reports the order paid settles it once (foreground mark, pending
// store, balance view) and the state turns paid. It lives as long as its QR dialog.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "method_stream.h"
#include "records.h"

namespace vorlen::payments {

struct QrRechargeState {
  // A visible status check runs.
  bool loading = false;
  QString message = QStringLiteral("等待付款");
  bool paid = false;
  // Credited points as the notification reported them, in hundredths.
  std::optional<qint64> points;
  bool operator==(const QrRechargeState&) const = default;
};

// The status line of an order that is not paid yet.
QString tradeStatusText(const RechargeOrderStatusInfo& status);

class QrRechargeController : public QObject {
  Q_OBJECT
 public:
  // Subscribes and starts polling at once.
  QrRechargeController(state::StateContainer& container, AlipayPrecreateOrderInfo order,
                       QObject* parent = nullptr);
  ~QrRechargeController() override;

  const AlipayPrecreateOrderInfo& order() const { return order_; }
  const QrRechargeState& state() const { return state_; }

  // One status query; the refresh button shows it (loading and failure text), the timer does not.
  QCoro::Task<void> checkStatus(bool showLoading = true);
  // Settles the order; `points` from the notification, kept as they were when none.
  QCoro::Task<void> onPaid(std::optional<qint64> points = std::nullopt);
  void startPolling();
  void stopPolling();
  bool polling() const { return timer_.isActive(); }

 signals:
  void changed(const vorlen::payments::QrRechargeState& previous);

 private:
  void subscribe();
  void update(QrRechargeState next);

  QPointer<state::StateContainer> container_;
  AlipayPrecreateOrderInfo order_;
  QrRechargeState state_;
  std::unique_ptr<MethodStream> subscription_;
  QTimer timer_;
  bool inFlight_ = false;
};

}  // namespace vorlen::payments
