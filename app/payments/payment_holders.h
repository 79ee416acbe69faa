#pragma once
// Where the payment flows reach the run's preferences (the pending recharges live there) and the signed-in
// user's roles.
#include "frame/prefs/preferences.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::payments {

// The account context's preferences; tests override it.
extern const state::Holder<Preferences*> paymentPreferencesProvider;

// The signed-in app user as the sign-in module holds it (the last one kept while it reloads); none when
// signed out or never loaded.
std::optional<User> signedInAppUser(state::StateContainer& container);
bool appUserStillLoading(state::StateContainer& container);

}  // namespace vorlen::payments
