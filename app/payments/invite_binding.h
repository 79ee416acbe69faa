#pragma once
// Binding an inviter's code later ("填写邀请码"): the code dialog, its submission and the success dialog,
// which shows the voucher the binding issued.
#include <qcoro/qcorotask.h>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"
#include "records.h"

class QLabel;

namespace vorlen::payments {

class BusyButton;

// Completes when the code dialog has closed (a success dialog it opens is shown on `context` after that).
QCoro::Task<void> showBindInviteCodeDialog(QWidget* context);
QCoro::Task<void> showBindSuccessDialog(QWidget* parent, bool voucherIssued,
                                        std::optional<AccountBenefitVoucher> voucher);

class BindInviteCodeDialog : public QWidget {
  Q_OBJECT
 public:
  BindInviteCodeDialog(state::StateContainer& container, QWidget* parentContext);
  QWidget* wrapInDialog();
  QLineEdit* field() const { return field_; }
  QString errorText() const;
  bool submitting() const { return submitting_; }

  QCoro::Task<void> submitInviteCode();

 private:
  void setError(const QString& text);
  void setSubmitting(bool submitting);

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> parentContext_;
  QLineEdit* field_;
  QLabel* error_;
  BusyButton* cancel_ = nullptr;
  BusyButton* confirm_ = nullptr;
  bool submitting_ = false;
};

}  // namespace vorlen::payments
