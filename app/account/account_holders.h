#pragma once
// The sign-in module's objects as holders of the root container. The run makes the gate and the user
// state once and keeps them across container resets; these holders only mirror them, so that views and
// other holders can watch them like any other state.
#include <optional>
#include <vector>

#include "account/account_context.h"
#include "account/auth_gate.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::account {

// The run's account context; overridden in the root container (accountRootOverrides).
extern const state::Holder<AccountContext*> accountContextProvider;

// The gate's state, recomputed on every state the gate emits.
extern const state::Holder<AuthGateState> authGateProvider;

// The app user: loading (the previous user kept while a reload runs), a user, none when signed out, or
// the failure of the last fetch.
using UserStateValue = state::AsyncValue<std::optional<User>>;
extern const state::Holder<UserStateValue> userStateProvider;

UserStateValue userStateValueOf(const UserState& user);

// What the root container needs from this module: the context, and the app-wide user record source fed
// from the user state.
std::vector<state::Override> accountRootOverrides(AccountContext* context);

}  // namespace vorlen::account
