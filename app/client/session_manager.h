#pragma once
// The signed-in session: its sign-in result kept in the key store (with a cache in front), published to
// listeners, and the key provider of its strategy that the server client asks for the authorization
// value and for refreshes.
#include <QObject>
#include <map>
#include <memory>
#include <optional>

#include "auth_key_provider.h"
#include "records.h"
#include "secure_store.h"

namespace vorlen {

class ApiClient;

// The serialised sign-in result under one fixed key of the key store, with an in-memory cache.
class SessionStore {
 public:
  static constexpr const char* kKey = "vorlen.auth.session";

  explicit SessionStore(SecureStore* secureStore) : secure_(secureStore) {}
  // A stored value that no longer reads as a sign-in result is dropped and reads as none.
  QCoro::Task<std::optional<AuthSuccess>> load();
  // Reads the key store again, past the cache: another window may have stored a newer result.
  QCoro::Task<std::optional<AuthSuccess>> reload() {
    cache_.reset();
    return load();
  }
  QCoro::Task<void> save(std::optional<AuthSuccess> signIn);

 private:
  SecureStore* secure_;
  std::optional<std::optional<AuthSuccess>> cache_;
};

class SessionManager : public QObject, public AuthKeyProvider {
  Q_OBJECT
 public:
  explicit SessionManager(SessionStore* store, QObject* parent = nullptr);
  ~SessionManager() override;

  // The key provider of one strategy ("jwt"); owned.
  void addStrategy(const QString& authStrategy, std::unique_ptr<AuthKeyProvider> provider);
  AuthKeyProvider* strategy(const QString& authStrategy) const;

  const std::optional<AuthSuccess>& signedInUser() const { return signedIn_; }
  // Stores the new result (none signs out) and publishes it.
  QCoro::Task<void> updateSignedInUser(std::optional<AuthSuccess> signIn);
  // Reads the stored result back; publishes it when it differs from the current one.
  QCoro::Task<void> restore();
  // Start-up check of a restored session: a forced refresh, then status.isSignedIn unless the refresh was
  // refused; a session the server does not know is cleared. Yields whether a session remains. Never throws.
  QCoro::Task<bool> initialize(ApiClient& client);

  QCoro::Task<std::optional<QString>> authorizationValue() override;
  bool canRefresh() const override;
  QCoro::Task<AuthKeyRefreshResult> refresh(bool force = false) override;

 signals:
  void signedInUserChanged();

 private:
  AuthKeyProvider* currentProvider() const;
  void publish(std::optional<AuthSuccess> signIn);

  SessionStore* store_;
  std::optional<AuthSuccess> signedIn_;
  std::map<QString, std::unique_ptr<AuthKeyProvider>> strategies_;
};

// Clears the local sign-in when the session can no longer be renewed; signals that arrive while a clear
// runs join it.
class SessionExpiryHandler : public QObject {
  Q_OBJECT
 public:
  explicit SessionExpiryHandler(SessionManager* session, QObject* parent = nullptr);
  // Completes when the clear is done. Never throws.
  QCoro::Task<void> handle();

 signals:
  void cleared();

 private:
  SessionManager* session_;
  bool running_ = false;
};

}  // namespace vorlen
