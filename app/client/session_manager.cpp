/*
 * Keeps the sign-in result in step between the key store, a cache in front of it and the value
 * that listeners see. SessionStore does the reading and writing, and SessionManager holds the
 * current result and signals each change of it. Requests for the authorization value or a refresh
 * go to the provider registered under the result's authStrategy, so providers must be added before
 * a session can be used. SessionExpiryHandler signs out locally through the same update path.
 */
#include "session_manager.h"

#include <qcoro/qcorosignal.h>
#include <QDebug>

#include "endpoints.h"

namespace vorlen {

QCoro::Task<std::optional<AuthSuccess>> SessionStore::load() {
  // The outer optional says whether the store was read, the inner one whether it held a session,
  // so a cached "none" is answered here too.
  if (cache_) {
    // A copy: QCoro moves from an lvalue given to co_return.
    std::optional<AuthSuccess> cached = *cache_;
    co_return cached;
  }
  const std::optional<QString> text = co_await secure_->read(QString::fromLatin1(kKey));
  std::optional<AuthSuccess> signIn;
  // co_await is not allowed inside a catch handler, so the flag carries the removal out of it.
  bool unreadable = false;
  if (text) {
    try {
      signIn = Protocol::deserialize<AuthSuccess>(parseJson(text->toUtf8()));
    } catch (const std::exception&) {
      // The error text may quote the stored value; log only that it failed.
      qWarning().noquote() << "[SessionStore] stored session unreadable, dropping it";
      unreadable = true;
    }
  }
  if (unreadable) co_await secure_->remove(QString::fromLatin1(kKey));
  cache_ = signIn;
  co_return signIn;
}

QCoro::Task<void> SessionStore::save(std::optional<AuthSuccess> signIn) {
  // If the write or removal throws, the cache stays empty and the next load() asks the key store
  // instead of repeating an outdated result.
  cache_.reset();
  if (signIn) {
    co_await secure_->write(QString::fromLatin1(kKey), QString::fromUtf8(dumpJson(signIn->toJson())));
  } else {
    co_await secure_->remove(QString::fromLatin1(kKey));
  }
  cache_ = std::move(signIn);
}

SessionManager::SessionManager(SessionStore* store, QObject* parent) : QObject(parent), store_(store) {}

SessionManager::~SessionManager() = default;

void SessionManager::addStrategy(const QString& authStrategy, std::unique_ptr<AuthKeyProvider> provider) {
  strategies_[authStrategy] = std::move(provider);
}

AuthKeyProvider* SessionManager::strategy(const QString& authStrategy) const {
  const auto it = strategies_.find(authStrategy);
  return it == strategies_.end() ? nullptr : it->second.get();
}

// Null when nobody is signed in and also when no provider is registered for the strategy; callers
// treat both alike.
AuthKeyProvider* SessionManager::currentProvider() const {
  return signedIn_ ? strategy(signedIn_->authStrategy) : nullptr;
}

void SessionManager::publish(std::optional<AuthSuccess> signIn) {
  if (signIn == signedIn_) return;
  // Set before the signal, so listeners that call signedInUser() see the new result.
  signedIn_ = std::move(signIn);
  emit signedInUserChanged();
}

QCoro::Task<void> SessionManager::updateSignedInUser(std::optional<AuthSuccess> signIn) {
  std::exception_ptr failed;
  try {
    co_await store_->save(signIn);
  } catch (...) {
    failed = std::current_exception();
  }
  // The new state takes effect in memory even when the key store fails: a sign-out must, and a renewed
  // session must too, since the server has already retired the tokens it replaced.
  publish(std::move(signIn));
  if (failed) std::rethrow_exception(failed);
}

QCoro::Task<void> SessionManager::restore() {
  publish(co_await store_->reload());
}

QCoro::Task<bool> SessionManager::initialize(ApiClient& client) {
  try {
    co_await restore();
    if (!signedIn_) co_return false;
    const AuthKeyRefreshResult refreshed = co_await refresh(true);
    // A refused refresh skips the server check and reports whatever session is left; other
    // outcomes, skipped included, still ask the server.
    if (refreshed == AuthKeyRefreshResult::failedUnauthorized) co_return signedIn_.has_value();
    const bool signedIn = co_await client.requireAuthModule().status.isSignedIn();
    if (!signedIn) co_await updateSignedInUser(std::nullopt);
  } catch (const std::exception& error) {
    // A failed check, such as an unreachable server, does not sign out: the restored session stays
    // and the result is true.
    qWarning().noquote() << "⚠️ [SessionManager] session check failed:" << error.what();
  }
  co_return signedIn_.has_value();
}

QCoro::Task<std::optional<QString>> SessionManager::authorizationValue() {
  if (AuthKeyProvider* provider = currentProvider()) co_return co_await provider->authorizationValue();
  co_return std::nullopt;
}

bool SessionManager::canRefresh() const {
  const AuthKeyProvider* provider = currentProvider();
  return provider && provider->canRefresh();
}

QCoro::Task<AuthKeyRefreshResult> SessionManager::refresh(bool force) {
  if (AuthKeyProvider* provider = currentProvider()) co_return co_await provider->refresh(force);
  co_return AuthKeyRefreshResult::skipped;
}

SessionExpiryHandler::SessionExpiryHandler(SessionManager* session, QObject* parent)
    : QObject(parent), session_(session) {}

QCoro::Task<void> SessionExpiryHandler::handle() {
  if (!session_->signedInUser()) co_return;
  if (running_) {
    co_await qCoro(this, &SessionExpiryHandler::cleared);
    co_return;
  }
  // Set before the first suspension, so a second call during the clear waits for cleared() instead
  // of starting another.
  running_ = true;
  try {
    co_await session_->updateSignedInUser(std::nullopt);
  } catch (const std::exception& error) {
    qWarning().noquote() << "[SessionExpiryHandler] failed to clear local auth:" << error.what();
  }
  running_ = false;
  emit cleared();
}

}  // namespace vorlen
