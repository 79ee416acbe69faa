/*
 * Gives the payment code access to the account's preferences and to a copy of the signed-in user.
 */
#include "payments/payment_holders.h"

#include "account/account_holders.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::payments {

const state::Holder<Preferences*> paymentPreferencesProvider(
    QStringLiteral("paymentPreferencesProvider"),
    [](state::Ref ref) -> Preferences* { return ref.read(account::accountContextProvider)->preferences; });

// Each level may be empty: the provider's value, its loaded data and the user inside. The caller
// gets a copy, which later reloads do not change.
std::optional<User> signedInAppUser(state::StateContainer& container) {
  const auto* value = container.peek(app_state::userRecordSourceProvider);
  const auto* user = value ? value->valueOrNull() : nullptr;
  if (!user || !*user) return std::nullopt;
  return **user;
}

bool appUserStillLoading(state::StateContainer& container) {
  const auto* value = container.peek(app_state::userRecordSourceProvider);
  return value && value->isLoading();
}

}  // namespace vorlen::payments
