#include "frame/feature_holders/phone_password_holders.h"

namespace vorlen::feature_holders {

// Changes a copy of the current state, so the phone, request id, code and token survive. A fresh
// state holding only busy would throw the flow back to the phone step.
void PhonePasswordResetController::setBusy(bool busy) {
  PhonePasswordResetState next = state();
  next.busy = busy;
  setState(next);
}

const state::NotifierHolder<PhonePasswordResetController> phonePasswordResetControllerProvider(
    QStringLiteral("phonePasswordResetControllerProvider"), state::Life::keepAlive);
const state::NotifierHolder<PhonePasswordSetupController> phonePasswordSetupControllerProvider(
    QStringLiteral("phonePasswordSetupControllerProvider"), state::Life::keepAlive);
// Has no keepAlive, unlike the two flows above.
const state::NotifierHolder<PasswordValidation> passwordValidationProvider(
    QStringLiteral("passwordValidationProvider"));

}  // namespace vorlen::feature_holders
