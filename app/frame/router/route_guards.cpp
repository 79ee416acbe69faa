/*
 * Decides where a navigation must go instead, given the session, phone, role and version state
 * passed in; nothing here is stored or changed. appRouterRedirect tries the rules in turn and the
 * first location wins, with sessionRedirect last. The router asks again for each location it is
 * sent to, so a rule must give none on its own destination or the redirects would run to the
 * limit. The user's target travels along as `returnTo`, and an existing one is honoured only after
 * safeReturnTo accepts it.
 */
#include "frame/router/route_guards.h"

#include "frame/router/phone_flow.h"

namespace vorlen::router {

namespace {
const QString kBindPhone = QStringLiteral("/bind-phone");
const QString kPickUserType = QStringLiteral("/pick-user-type");
const QString kPhoneAuth = QStringLiteral("/phone-auth");
const QString kUpdateRequired = QStringLiteral("/update-required");

// These need no session. The version gate runs earlier in appRouterRedirect, so a hard block still
// replaces the demos.
bool isOpenLocation(const QString& matched) {
  return matched == kUpdateRequired || matched == QStringLiteral("/guest/demo/linear-relation-demo") ||
         matched == QStringLiteral("/guest/demo/quadratic-discriminant-demo");
}

QString safeReturnToOrHome(const Location& requested) {
  return safeReturnTo(requested).value_or(QStringLiteral("/"));
}

QString signInLocation() {
  return phoneFlowLocation(PhoneFlowScreen::smsLogin);
}
}  // namespace

bool isAuthPage(const QString& location) {
  return location == QStringLiteral("/auth") || location == kPhoneAuth;
}

std::optional<QString> safeReturnTo(const Location& requested) {
  const auto raw = requested.queryParameter(QStringLiteral("returnTo"));
  if (!raw || raw->isEmpty()) return std::nullopt;
  // A value that no longer decodes (a stray "%") is treated as absent.
  const auto decoded = percentDecodeStrict(*raw);
  if (!decoded) return std::nullopt;
  const QString& target = *decoded;
  // "//host/x" would be read as another host, and a sign-in page as target would lead back to
  // signing in. The prefix test also catches "/phone-auth?step=sms".
  if (!target.startsWith(QLatin1Char('/')) || target.startsWith(QStringLiteral("//")) ||
      target.startsWith(kPhoneAuth) || target == QStringLiteral("/auth")) {
    return std::nullopt;
  }
  return target;
}

std::optional<QString> resolveReturnTo(const QString& matchedLocation, const Location& requested) {
  // A target already carried wins, so it survives a chain of gates.
  if (auto target = safeReturnTo(requested)) return target;
  if (isAuthPage(matchedLocation) || matchedLocation == kBindPhone) return std::nullopt;
  // The query is kept only when the match is the requested path itself: "/a?x=1" matched as "/a"
  // gives "/a?x=1"; otherwise the bare matched path is used.
  if (requested.hasQuery() && requested.path() == matchedLocation) {
    return requested.path() + QLatin1Char('?') + requested.rawQuery();
  }
  if (matchedLocation.startsWith(QLatin1Char('/'))) return matchedLocation;
  return std::nullopt;
}

QString signInLocationWithReturnTo(const Location& requested) {
  if (isAuthPage(requested.path())) return signInLocation();
  const QString target =
      requested.hasQuery() ? requested.path() + QLatin1Char('?') + requested.rawQuery() : requested.path();
  return phoneFlowLocation(PhoneFlowScreen::smsLogin, target);
}

std::optional<bool> userHasRole(const std::optional<UserRoles>& user, bool userStateHasValue) {
  if (!userStateHasValue || !user) return std::nullopt;
  return user->hasAuthorId || user->hasViewerId;
}

std::optional<QString> legacyPhoneRouteRedirect(const Location& requested) {
  const QString& path = requested.path();
  if (path == QStringLiteral("/phone-login") || path == QStringLiteral("/phone-password-login")) {
    return phoneFlowLocation(PhoneFlowScreen::passwordLogin, safeReturnTo(requested));
  }
  if (path == QStringLiteral("/phone-password-setup")) {
    return phoneFlowLocation(PhoneFlowScreen::passwordSetup, safeReturnTo(requested));
  }
  return std::nullopt;
}

std::optional<QString> normalizePhoneAuthStep(const Location& requested) {
  if (requested.path() != kPhoneAuth) return std::nullopt;
  const auto step = requested.queryParameter(QStringLiteral("step"));
  // A step the flow knows ends the rule; a missing or unknown one becomes "sms".
  if (step && phoneFlowStepNames().contains(*step)) return std::nullopt;
  return requested.withQueryParameter(QStringLiteral("step"), QStringLiteral("sms")).toString();
}

std::optional<QString> versionGateRedirect(VersionGateMode mode, const QString& matchedLocation) {
  if (mode == VersionGateMode::hardBlock && matchedLocation != kUpdateRequired) return kUpdateRequired;
  return std::nullopt;
}

// Checks in a fixed order: sign-in, phone, role. Each later check relies on the earlier ones
// having passed, and an unknown answer waits on the sign-in page rather than letting the requested
// page open.
std::optional<QString> sessionRedirect(const GuardRequest& request, const GuardInputs& inputs) {
  const QString& matched = request.matchedLocation;
  const Location& requested = request.requested;
  if (isOpenLocation(matched)) return std::nullopt;

  if (!inputs.signedIn) {
    if (matched == kBindPhone) return signInLocation();
    if (isAuthPage(matched)) return std::nullopt;
    return signInLocationWithReturnTo(requested);
  }

  const bool onAuthPage = isAuthPage(matched);
  if (!inputs.isPhoneBound.has_value()) {
    // Still checking the phone: wait on the sign-in page, which carries the target along.
    if (onAuthPage) return std::nullopt;
    if (matched == kBindPhone) return phoneFlowLocation(PhoneFlowScreen::smsLogin, safeReturnTo(requested));
    return signInLocationWithReturnTo(requested);
  }
  if (!*inputs.isPhoneBound) {
    if (matched == kBindPhone) return std::nullopt;
    return bindPhoneLocation(resolveReturnTo(matched, requested));
  }
  // The phone is done, but the target may still meet the role check on the next evaluation.
  if (matched == kBindPhone) return safeReturnToOrHome(requested);

  const auto role = userHasRole(inputs.user, inputs.userStateHasValue);
  if (!role.has_value()) {
    if (onAuthPage) return std::nullopt;
    return signInLocationWithReturnTo(requested);
  }
  if (!*role) {
    if (matched == kPickUserType) return std::nullopt;
    return pickUserTypeLocation(resolveReturnTo(matched, requested));
  }
  // With every check passed the gate pages have no purpose left: "/pick-user-type?returnTo=/a"
  // leads to "/a", and without a usable target to "/".
  if (matched == kPickUserType || onAuthPage) return safeReturnToOrHome(requested);
  return std::nullopt;
}

// Rewrites of old or incomplete phone locations come first; the gates then judge the rewritten
// location on the next evaluation, so a hard block still applies to it.
std::optional<QString> appRouterRedirect(const GuardRequest& request, const GuardInputs& inputs) {
  if (auto target = legacyPhoneRouteRedirect(request.requested)) return target;
  if (auto target = normalizePhoneAuthStep(request.requested)) return target;
  if (auto target = versionGateRedirect(inputs.versionGate, request.matchedLocation)) return target;
  return sessionRedirect(request, inputs);
}

}  // namespace vorlen::router
