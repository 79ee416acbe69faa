#pragma once
// The QR dialog of one order ("支付宝扫码支付"): the order's code on white, the amount and points, the
// status line, "关闭" and "刷新状态". Once its controller finds the order paid it shows one success notice
// (unless another flow announced the order already) and closes with true.
#include <qcoro/qcorotask.h>
#include <QWidget>

#include "frame/state/state.h"
#include "payments/qr_recharge_controller.h"

class QLabel;

namespace vorlen::payments {

class BusyButton;

// True only when the order was paid while it was open.
QCoro::Task<bool> showQrRechargeDialog(QWidget* context, AlipayPrecreateOrderInfo order);

class QrRechargeView : public QWidget {
  Q_OBJECT
 public:
  QrRechargeView(state::StateContainer& container, AlipayPrecreateOrderInfo order, QWidget* parent = nullptr);
  QrRechargeController* controller() const { return controller_; }
  QWidget* wrapInDialog();

 private:
  void refresh();
  void onChanged(const QrRechargeState& previous);

  QrRechargeController* controller_;
  QLabel* message_;
  BusyButton* close_ = nullptr;
  BusyButton* refresh_ = nullptr;
};

}  // namespace vorlen::payments
