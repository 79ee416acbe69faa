/*
 * Joins a session's strategy and user id into one key, or gives none when nobody is signed in.
 */
#include "account/account_context.h"

namespace vorlen::account {

QString sessionIdentityKey(const AuthSuccess& session) {
  return session.authStrategy + QLatin1Char('|') + session.authUserId.text();
}

std::optional<QString> currentSessionKey(const SessionManager& session) {
  if (!session.signedInUser()) return std::nullopt;
  return sessionIdentityKey(*session.signedInUser());
}

}  // namespace vorlen::account
