#pragma once
// The key provider of "jwt" sessions: renews the access token 30 seconds before it expires, runs at most
// one refresh at a time (concurrent callers share it), and remembers a refused refresh token so that it
// is not sent again until the session changes.
#include <QObject>
#include <functional>
#include <memory>

#include "auth_key_provider.h"
#include "records.h"
#include "runtime/timestamp.h"

namespace vorlen {

class EndpointJwtRefresh;

// True when now (UTC) plus 30 seconds is later than the expiry.
bool jwtExpiresSoon(Timestamp expiry, Timestamp now = Timestamp::now());

// "Bearer <token>", or none without a sign-in result.
std::optional<QString> bearerValueOf(const std::optional<AuthSuccess>& signIn);

// Whether a failure is one of the four refusals of a refresh token.
bool isRefreshTokenRefusal(const std::exception& error);

class JwtKeyProvider : public AuthKeyProvider {
 public:
  using CurrentSignIn = std::function<std::optional<AuthSuccess>()>;
  using StoreSignIn = std::function<QCoro::Task<void>(AuthSuccess)>;

  JwtKeyProvider(CurrentSignIn current, StoreSignIn store, EndpointJwtRefresh* refreshEndpoint);
  ~JwtKeyProvider() override;

  QCoro::Task<std::optional<QString>> authorizationValue() override;
  bool canRefresh() const override { return true; }
  QCoro::Task<AuthKeyRefreshResult> refresh(bool force = false) override;

  // Overridable clock, for tests.
  void setClock(std::function<Timestamp()> clock) { clock_ = std::move(clock); }

 private:
  struct InFlight;
  QCoro::Task<AuthKeyRefreshResult> run(bool force);
  QCoro::Task<AuthKeyRefreshResult> attempt(bool force);

  CurrentSignIn current_;
  StoreSignIn store_;
  EndpointJwtRefresh* endpoint_;
  std::function<Timestamp()> clock_ = [] { return Timestamp::now(); };
  std::shared_ptr<InFlight> inFlight_;
  std::optional<QString> lastValue_;
  std::optional<AuthKeyRefreshResult> lastResult_;
  // Expires with the provider: a refresh that resumes after the client went touches nothing of it.
  std::shared_ptr<int> life_ = std::make_shared<int>();
};

// Wraps the JWT provider for a session that other windows of the same account may refresh too: a refused
// refresh first reloads the stored session, and only when no other window renewed it meanwhile is the
// session given up (the exhausted callback).
class CrossTabJwtAuthKeyProvider : public AuthKeyProvider {
 public:
  using Action = std::function<QCoro::Task<void>()>;
  using EndpointLookup = std::function<EndpointJwtRefresh*()>;

  CrossTabJwtAuthKeyProvider(JwtKeyProvider::CurrentSignIn current, JwtKeyProvider::StoreSignIn store,
                             EndpointLookup refreshEndpoint, Action reloadStored, Action refreshExhausted);
  ~CrossTabJwtAuthKeyProvider() override;

  QCoro::Task<std::optional<QString>> authorizationValue() override;
  bool canRefresh() const override { return true; }
  QCoro::Task<AuthKeyRefreshResult> refresh(bool force = false) override;

  // The inner provider, built on first use.
  JwtKeyProvider& jwt();

 private:
  JwtKeyProvider::CurrentSignIn current_;
  JwtKeyProvider::StoreSignIn store_;
  EndpointLookup endpoint_;
  Action reload_;
  Action exhausted_;
  std::unique_ptr<JwtKeyProvider> jwt_;
  std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace vorlen
