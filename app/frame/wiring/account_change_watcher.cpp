/*
 * Compares the session's identity key before and after each signedInUserChanged signal and runs
 * the callback when a known key changes or goes away. The starting key is read before connecting,
 * so an account already signed in counts as known.
 */
#include "frame/wiring/account_change_watcher.h"

#include "session_manager.h"

namespace vorlen {

std::optional<QString> sessionIdentityKey(const std::optional<AuthSuccess>& signIn) {
  if (!signIn) return std::nullopt;
  return signIn->authStrategy + QLatin1Char('|') + signIn->authUserId.text();
}

AuthAccountChangeWatcher::AuthAccountChangeWatcher(SessionManager& session, std::function<void()> onChange,
                                                   QObject* parent)
    : QObject(parent),
      session_(session),
      onChange_(std::move(onChange)),
      lastKey_(sessionIdentityKey(session.signedInUser())) {
  connect(&session_, &SessionManager::signedInUserChanged, this, [this] { onSessionChanged(); });
}

void AuthAccountChangeWatcher::onSessionChanged() {
  const std::optional<QString> previous = lastKey_;
  lastKey_ = sessionIdentityKey(session_.signedInUser());
  // From "a|1", both "a|2" and no key run the callback, while "a|1" again does not; from no key
  // nothing does. lastKey_ is already updated, so the callback sees the new key.
  if (previous && previous != lastKey_ && onChange_) onChange_();
}

}  // namespace vorlen
