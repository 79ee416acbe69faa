#pragma once
// The sign-in holders of one run: made once with the client, kept across root container resets.
#include <memory>

#include "account/account_context.h"
#include "account/auth_gate.h"
#include "account/sign_in_flow.h"
#include "account/user_state.h"
#include "secure_store.h"

namespace vorlen {

struct AccountRuntime {
  std::unique_ptr<SecureStore> passwords;
  std::unique_ptr<account::AuthGate> gate;
  std::unique_ptr<account::UserState> user;
  account::PendingPasswordSetup pending;
  account::AccountContext context;
};

}  // namespace vorlen
