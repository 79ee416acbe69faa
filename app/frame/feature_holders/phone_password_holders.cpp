#include "frame/feature_holders/phone_password_holders.h"

namespace vorlen::feature_holders {

const state::NotifierHolder<PhonePasswordResetController> phonePasswordResetControllerProvider(
    QStringLiteral("phonePasswordResetControllerProvider"));
const state::NotifierHolder<PhonePasswordSetupController> phonePasswordSetupControllerProvider(
    QStringLiteral("phonePasswordSetupControllerProvider"));

}  // namespace vorlen::feature_holders
