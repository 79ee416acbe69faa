#pragma once
// The screens of the phone sign-in flow and the locations of the sign-in, phone-binding and
// user-type pages, each with an optional return target.
#include <QString>
#include <QStringList>
#include <optional>

namespace vorlen::router {

enum class PhoneFlowScreen { smsLogin, passwordLogin, passwordReset, passwordSetup };

// The `step` query text of a screen: "sms", "password", "reset", "setup".
QString phoneFlowStepText(PhoneFlowScreen screen);
// The four step texts.
const QStringList& phoneFlowStepNames();

// "/phone-auth?step=<step>", with `returnTo` only when a non-empty target is given.
QString phoneFlowLocation(PhoneFlowScreen screen, const std::optional<QString>& returnTo = std::nullopt);
// "/pick-user-type", with `returnTo` only when a non-empty target is given.
QString pickUserTypeLocation(const std::optional<QString>& returnTo = std::nullopt);
// "/bind-phone", with `returnTo` only when a non-empty target is given.
QString bindPhoneLocation(const std::optional<QString>& returnTo = std::nullopt);

}  // namespace vorlen::router
