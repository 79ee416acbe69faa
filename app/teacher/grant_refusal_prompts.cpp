/*
 * Chooses the prompt for a refused grant by its error code: subscription activation, the recharge
 * dialog, or none. A refusal without a code, or whose widget is gone, is left to the caller.
 */
#include "teacher/grant_refusal_prompts.h"

#include "frame/state/state_scope.h"
#include "payments/payment_hooks.h"
#include "teacher/recharge_opener.h"

namespace vorlen::teacher {

QCoro::Task<bool> promptForGrantRefusal(QPointer<QWidget> context, GrantAccessResult result) {
  if (!context || !result.errorCode) co_return false;
  const GrantAccessErrorCode code = *result.errorCode;
  if (code == GrantAccessErrorCode::authorSubscriptionRequired) {
    co_await payments::activateAuthorSubscriptionFrom(context, kReaderAccessSubscriptionMessage);
    // The outcome of the activation is not looked at, so declining it brings no toast on top.
    co_return true;
  }
  if (code != GrantAccessErrorCode::insufficientBalance &&
      code != GrantAccessErrorCode::insufficientCommercialBalance) {
    co_return false;
  }
  QPointer<state::StateContainer> container(state::StateScope::containerOf(context));
  if (!container) co_return false;
  // Only purchased credits count when the server names them; without their figure the whole balance shows.
  const bool commercial = code == GrantAccessErrorCode::insufficientCommercialBalance &&
                          result.currentCommercialBalance.has_value();
  RechargeDialogArguments arguments;
  // With the commercial code and a commercial balance of 300, the dialog gets 300 and
  // commercialOnly true; if that balance is missing, it gets currentBalance and commercialOnly
  // false.
  arguments.currentBalance = commercial ? result.currentCommercialBalance : result.currentBalance;
  arguments.commercialOnly = commercial;
  arguments.requiredAmount = result.requiredPoints;
  co_await openRechargeDialog(context, container, arguments);
  co_return true;
}

}  // namespace vorlen::teacher
