/*
 * Hands the teacher pages' recharge arguments to the payments feature and returns its answer
 * unchanged.
 */
#include "teacher/recharge_opener.h"

#include "payments/recharge_offer.h"

namespace vorlen::teacher {

QCoro::Task<std::optional<bool>> openRechargeDialog(QPointer<QWidget> context,
                                                    QPointer<state::StateContainer> container,
                                                    RechargeDialogArguments arguments) {
  // Copied field by field, so a field added to RechargeDialogArguments reaches the dialog only
  // when it is also copied here.
  payments::RechargeRequest request;
  request.currentBalance = arguments.currentBalance;
  request.commercialOnly = arguments.commercialOnly;
  request.reason = arguments.reason;
  request.requiredAmount = arguments.requiredAmount;
  co_return co_await payments::offerRecharge(context, container, request);
}

}  // namespace vorlen::teacher
