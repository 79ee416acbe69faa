#pragma once
// The recharge dialog as the teacher pages open it: the seat grants and the access-request approval pass
// the amounts they found short (insufficientBalance, insufficientCommercialBalance), the recharge entry
// none. A user with an author record gets the dialog; a reader the "暂不支持" notice; nothing while the
// user still loads.
//
//   const std::optional<bool> paid = co_await teacher::openRechargeDialog(page, container,
//       {.currentBalance = result.currentBalance, .requiredAmount = result.requiredPoints});
//   if (paid == true) retry();   // false: an order waits for confirmation; none: left without one
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "frame/state/state.h"

namespace vorlen::teacher {

struct RechargeDialogArguments {
  // Hundredths of a credit.
  std::optional<qint64> currentBalance;
  // Only purchased credits pay for it (insufficientCommercialBalance).
  bool commercialOnly = false;
  std::optional<QString> reason;
  std::optional<qint64> requiredAmount;
};

QCoro::Task<std::optional<bool>> openRechargeDialog(QPointer<QWidget> context,
                                                    QPointer<state::StateContainer> container,
                                                    RechargeDialogArguments arguments = {});

}  // namespace vorlen::teacher
