#pragma once
// The recharge dialog ("充值"): why it was opened, a whole-yuan amount typed or picked from the presets,
// the purchase contract to scroll to its end, and the pay button, which pays by the channel of the platform
// (here the QR code). It answers true once a payment was confirmed, false when an order exists whose
// payment is not confirmed, and none when left before any order or dismissed.
#include <qcoro/qcorotask.h>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "payments/recharge_dialog_parts.h"
#include "payments/recharge_order_controller.h"

namespace vorlen::payments {

class BusyButton;

QCoro::Task<std::optional<bool>> showRechargeDialog(QWidget* context, RechargeRequest request);

class RechargeDialog : public QWidget {
  Q_OBJECT
 public:
  RechargeDialog(state::StateContainer& container, RechargeRequest request, QWidget* fallbackToastContext);

  RechargeDialogController* controller() const { return controller_; }
  QLineEdit* amountField() const { return amount_; }
  ContractBox* contract() const { return contract_; }
  QAbstractButton* payButton() const;
  QAbstractButton* backButton() const;
  QWidget* inviteHint() const { return inviteHint_; }
  RechargeAmountOptions* presets() const { return presets_; }

  // The dialog card around this body, with "返回".
  QWidget* wrapInDialog();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void refreshContract();
  void pickPreset(qint64 yuan);
  QCoro::Task<void> loadInviteStatus();
  QCoro::Task<void> openInviteBinding();
  QCoro::Task<void> pay();
  QCoro::Task<void> runQrFlow();
  void close(std::optional<bool> result);
  void setInviteHintVisible(bool visible);

  QPointer<state::StateContainer> container_;
  RechargeDialogController* controller_;
  QLineEdit* amount_;
  // Under the field while its text is no valid amount.
  QWidget* amountProblem_;
  RechargeAmountOptions* presets_;
  QWidget* inviteHint_;
  QWidget* conversion_;
  ContractBox* contract_;
  BusyButton* pay_;
  BusyButton* back_ = nullptr;
  bool writingPreset_ = false;
  bool inviteStatusAsked_ = false;
  std::optional<bool> inviteHintVisible_;
};

}  // namespace vorlen::payments
