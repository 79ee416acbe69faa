#include "account/password_cache_guard.h"

#include "account/device_stores.h"
#include "frame/helpers/app_log.h"

namespace vorlen::account {

namespace {

// Free coroutines with their arguments by value: the guard's chain may drop the lambdas that start them.
QCoro::Task<void> forgetOnSwitch(Preferences* preferences, SecureStore* passwords, QString previous,
                                 std::optional<QString> next) {
  SavedPhoneAccounts accounts(preferences, passwords);
  co_await clearPasswordCache(accounts);
  appLog(QStringLiteral("[AuthCacheGuard] account switched: %1 -> %2, password cache cleared.")
             .arg(previous, next.value_or(QStringLiteral("null"))));
}

QCoro::Task<void> bindTo(Preferences* preferences, SecureStore* passwords, QString userId,
                         QString logPrefix) {
  SavedPhoneAccounts accounts(preferences, passwords);
  const bool bound = co_await bindPasswordCacheToAccount(accounts, userId);
  if (bound) appLog(logPrefix + userId);
}

}  // namespace

AuthCacheGuardTasks passwordCacheGuardTasks(Preferences* preferences, SecureStore* passwords) {
  AuthCacheGuardTasks t;
  t.onSwitch = [preferences, passwords](QString previous, std::optional<QString> next) {
    return forgetOnSwitch(preferences, passwords, std::move(previous), std::move(next));
  };
  t.bind = [preferences, passwords](QString userId) {
    return bindTo(preferences, passwords, std::move(userId),
                  QStringLiteral("[AuthCacheGuard] password cache bound to authUserId="));
  };
  t.initialBind = [preferences, passwords](QString userId) {
    return bindTo(preferences, passwords, std::move(userId),
                  QStringLiteral("[AuthCacheGuard] initial bind applied for authUserId="));
  };
  return t;
}

}  // namespace vorlen::account
