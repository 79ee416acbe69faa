/*
 * Writes the locations of the sign-in, user-type and phone-binding pages. The three location
 * functions share withReturnTo, which adds the optional target as the last query parameter.
 */
#include "frame/router/phone_flow.h"

#include "frame/router/location.h"

namespace vorlen::router {

namespace {
// The target is encoded as one value, so its own query stays inside it: sign-in by sms returning
// to "/search?q=a b" gives "/phone-auth?step=sms&returnTo=%2Fsearch%3Fq%3Da+b".
QString withReturnTo(const QString& path, QueryParameters query, const std::optional<QString>& returnTo) {
  if (returnTo && !returnTo->isEmpty()) query.append({QStringLiteral("returnTo"), *returnTo});
  return buildLocation(path, query);
}
}  // namespace

QString phoneFlowStepText(PhoneFlowScreen screen) {
  switch (screen) {
    case PhoneFlowScreen::smsLogin:
      return QStringLiteral("sms");
    case PhoneFlowScreen::passwordLogin:
      return QStringLiteral("password");
    case PhoneFlowScreen::passwordReset:
      return QStringLiteral("reset");
    case PhoneFlowScreen::passwordSetup:
      return QStringLiteral("setup");
  }
  // Reached just for a value outside the four enumerators.
  return QStringLiteral("sms");
}

// Repeats the texts of phoneFlowStepText in enumerator order; a new screen must be added in both
// places. The list is built at the first call and shared by reference afterwards.
const QStringList& phoneFlowStepNames() {
  static const QStringList names{QStringLiteral("sms"), QStringLiteral("password"), QStringLiteral("reset"),
                                 QStringLiteral("setup")};
  return names;
}

QString phoneFlowLocation(PhoneFlowScreen screen, const std::optional<QString>& returnTo) {
  return withReturnTo(QStringLiteral("/phone-auth"), {{QStringLiteral("step"), phoneFlowStepText(screen)}},
                      returnTo);
}

QString pickUserTypeLocation(const std::optional<QString>& returnTo) {
  return withReturnTo(QStringLiteral("/pick-user-type"), {}, returnTo);
}

QString bindPhoneLocation(const std::optional<QString>& returnTo) {
  return withReturnTo(QStringLiteral("/bind-phone"), {}, returnTo);
}

}  // namespace vorlen::router
