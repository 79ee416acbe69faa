/*
 * Turns the stored login method text into an enum value, with every std::exception on the way
 * logged and reduced to none, so callers need no error handling.
 */
#include "last_login_method.h"

#include "frame/helpers/app_log.h"

namespace vorlen::app_state {

// Matching is exact and case-sensitive: "sms" is recognised, while "SMS", like missing or unknown
// text, gives none.
std::optional<LastLoginMethod> parseLastLoginMethod(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  if (*text == QLatin1String("sms")) return LastLoginMethod::sms;
  if (*text == QLatin1String("wechat")) return LastLoginMethod::wechat;
  if (*text == QLatin1String("password")) return LastLoginMethod::password;
  return std::nullopt;
}

std::optional<LastLoginMethod> readLastLoginMethod(const Preferences* store) {
  try {
    // Thrown into the handler below so that a missing store is logged and answered like a failed
    // read.
    if (!store) throw std::runtime_error("no preferences store");
    return parseLastLoginMethod(store->getString(QString::fromLatin1(kLastLoginMethodKey)));
  } catch (const std::exception& error) {
    appLog(QStringLiteral("读取上次登录方式失败: ") + QString::fromStdString(error.what()));
    return std::nullopt;
  }
}

// Null by default, so without an override the login method resolves to none.
const state::Holder<const Preferences*> lastLoginMethodPreferencesProvider(
    QStringLiteral("lastLoginMethodPreferencesProvider"),
    [](state::Ref) -> const Preferences* { return nullptr; }, state::Life::keepAlive);

const state::FutureHolder<std::optional<LastLoginMethod>> lastLoginMethodProvider(
    QStringLiteral("lastLoginMethodProvider"),
    [](state::Ref ref) -> QCoro::Task<std::optional<LastLoginMethod>> {
      co_return readLastLoginMethod(ref.read(lastLoginMethodPreferencesProvider));
    });

}  // namespace vorlen::app_state
