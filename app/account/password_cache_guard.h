#pragma once
// The tasks of the run's password-cache guard: a remembered phone password stays bound to the account
// that signed in with it and is forgotten when the signed-in account changes or signs out.
#include "frame/prefs/preferences.h"
#include "frame/wiring/auth_cache_guard.h"
#include "secure_store.h"

namespace vorlen::account {

// Both stores must outlive the guard.
AuthCacheGuardTasks passwordCacheGuardTasks(Preferences* preferences, SecureStore* passwords);

}  // namespace vorlen::account
