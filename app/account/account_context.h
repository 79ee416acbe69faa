#pragma once
// What the sign-in module works with: the server client and its session, the device's stores and the
// configuration of the run. The start-up fills it once; tests fill it with fakes and the stand-in server.
#include "api_client.h"
#include "frame/config/app_config.h"
#include "frame/errors/app_error.h"
#include "frame/prefs/preferences.h"
#include "frame/router/route.h"
#include "frame/router/router.h"
#include "secure_store.h"
#include "session_manager.h"

namespace vorlen::account {

using errors::AppError;
using errors::ErrorDisplayMode;
using errors::reportAppError;
using router::Location;
using router::Router;
using router::RouterState;

class AuthGate;
class UserState;
class PendingPasswordSetup;

struct AccountContext {
  ApiClient* client = nullptr;
  SessionManager* session = nullptr;
  Preferences* preferences = nullptr;
  SecureStore* secureStore = nullptr;
  AppConfig config;
  AuthGate* gate = nullptr;
  UserState* user = nullptr;
  PendingPasswordSetup* pendingSetup = nullptr;
};

// The key that identifies one signed-in account across token refreshes: "<authStrategy>|<authUserId>".
QString sessionIdentityKey(const AuthSuccess& session);
std::optional<QString> currentSessionKey(const SessionManager& session);

}  // namespace vorlen::account
