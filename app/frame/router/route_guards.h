#pragma once
// The application's redirect rules as pure functions over one evaluation's inputs. The inputs are
// read from the session, user-state, auth-gate and version-gate holders at the moment the router
// evaluates; the router evaluates again whenever one of them changes.
#include <QString>
#include <optional>

#include "frame/router/location.h"

namespace vorlen::router {

enum class VersionGateMode { allow, softPrompt, hardBlock };

// What a user record says about roles (filled from the signed-in `User`).
struct UserRoles {
  bool hasAuthorId = false;
  bool hasViewerId = false;
};

struct GuardInputs {
  // The version gate's current mode; `allow` while it has no value (computing or failed).
  VersionGateMode versionGate = VersionGateMode::allow;
  // The session manager holds a sign-in result.
  bool signedIn = false;
  // The user state holder has a value, and that value (none: no user record).
  bool userStateHasValue = false;
  std::optional<UserRoles> user;
  // The auth gate's phone check: none while not known yet.
  std::optional<bool> isPhoneBound;
};

// One navigation as the guards see it: the requested location and the matched path.
struct GuardRequest {
  Location requested;
  QString matchedLocation;
};

// True for exactly "/auth" and "/phone-auth".
bool isAuthPage(const QString& location);

// The honoured `returnTo` of a request: decoded once more, and only a path of this application
// that is not a sign-in page ("/..." but not "//...", "/phone-auth...", "/auth").
std::optional<QString> safeReturnTo(const Location& requested);

// The target to carry along when the user must first bind a phone or pick a user type.
std::optional<QString> resolveReturnTo(const QString& matchedLocation, const Location& requested);

// The sign-in location with the requested location as `returnTo` (none for the auth pages).
QString signInLocationWithReturnTo(const Location& requested);

// None when unknown (no user state value, or no user); true with an author or viewer id.
std::optional<bool> userHasRole(const std::optional<UserRoles>& user, bool userStateHasValue);

// The single steps, in the order appRouterRedirect runs them.
std::optional<QString> legacyPhoneRouteRedirect(const Location& requested);
std::optional<QString> normalizePhoneAuthStep(const Location& requested);
std::optional<QString> versionGateRedirect(VersionGateMode mode, const QString& matchedLocation);
std::optional<QString> sessionRedirect(const GuardRequest& request, const GuardInputs& inputs);

// The location to go to instead, or none to stay.
std::optional<QString> appRouterRedirect(const GuardRequest& request, const GuardInputs& inputs);

}  // namespace vorlen::router
