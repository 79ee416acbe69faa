/*
 * Supplies the Authorization value of a session and renews the access token behind it. In
 * JwtKeyProvider, refresh() lets callers share a running attempt, run() answers from memory when
 * the same session was already refused, and attempt() checks the expiry, calls the endpoint and
 * hands the renewed sign-in to the store callback. CrossTabJwtAuthKeyProvider wraps this and,
 * after a refusal, compares the session before and after a reload. A provider can be destroyed
 * while its coroutine is suspended, so weak copies of life_ are tested before members are used
 * again.
 */
#include "jwt_key_provider.h"

#include <qcoro/qcorosignal.h>
#include <QDebug>

#include "client_errors.h"
#include "endpoints.h"

namespace vorlen {

namespace {
constexpr Duration kRenewAhead = Duration::fromSeconds(30);
}

bool jwtExpiresSoon(Timestamp expiry, Timestamp now) {
  // With an expiry of 12:00:00, the answer is still false at 11:59:30 and true from just after
  // that.
  return now + kRenewAhead > expiry;
}

std::optional<QString> bearerValueOf(const std::optional<AuthSuccess>& signIn) {
  if (!signIn) return std::nullopt;
  return QStringLiteral("Bearer ") + signIn->token;
}

bool isRefreshTokenRefusal(const std::exception& error) {
  // An exception of another type yields a null pointer and thus false. The attempt then counts as
  // failedOther, which run() does not hold against the session, so a later call may try again.
  const auto* wire = dynamic_cast<const WireException*>(&error);
  return wire && (wire->is<RefreshTokenNotFoundException>() || wire->is<RefreshTokenMalformedException>() ||
                  wire->is<RefreshTokenInvalidSecretException>() || wire->is<RefreshTokenExpiredException>());
}

// The running refresh; later callers wait for its signal and read its result.
struct JwtKeyProvider::InFlight : QObject {
  Q_OBJECT
 public:
  AuthKeyRefreshResult result = AuthKeyRefreshResult::failedOther;
  bool done = false;
 signals:
  void finished();
};

JwtKeyProvider::JwtKeyProvider(CurrentSignIn current, StoreSignIn store, EndpointJwtRefresh* refreshEndpoint)
    : current_(std::move(current)), store_(std::move(store)), endpoint_(refreshEndpoint) {}

JwtKeyProvider::~JwtKeyProvider() = default;

QCoro::Task<std::optional<QString>> JwtKeyProvider::authorizationValue() {
  const std::weak_ptr<int> alive = life_;
  // The result is ignored on purpose: after a skipped or failed refresh the present token is still
  // returned, and after a success current_() below yields the new one.
  co_await refresh(false);
  // The client went while the refresh ran: there is no session to read any more.
  if (alive.expired()) co_return std::nullopt;
  co_return bearerValueOf(current_());
}

QCoro::Task<AuthKeyRefreshResult> JwtKeyProvider::refresh(bool force) {
  // The local shared_ptr keeps the shared state alive for this waiter after the owner has reset
  // inFlight_. A caller that joins gets the running result, whatever its own force argument says.
  if (std::shared_ptr<InFlight> running = inFlight_) {
    if (!running->done) co_await qCoro(running.get(), &InFlight::finished);
    co_return running->result;
  }
  auto mine = std::make_shared<InFlight>();
  inFlight_ = mine;
  const std::weak_ptr<int> alive = life_;
  const AuthKeyRefreshResult result = co_await run(force);
  // The result and the flag are set before the signal because waiters read them on resuming.
  // inFlight_ is cleared before it too, so that a waiter that calls refresh() again starts a new
  // run. mine is a local owner, so waiters are still woken when the provider is gone.
  mine->result = result;
  mine->done = true;
  if (!alive.expired() && inFlight_ == mine) inFlight_.reset();
  emit mine->finished();
  co_return result;
}

QCoro::Task<AuthKeyRefreshResult> JwtKeyProvider::run(bool force) {
  AuthKeyRefreshResult result;
  // If "Bearer A" was refused and is still current, the refusal is repeated without a request.
  // Once a sign-in makes it "Bearer B", the values differ and an attempt runs. A forced call
  // bypasses this memory.
  if (!force && lastValue_ && lastResult_ == AuthKeyRefreshResult::failedUnauthorized &&
      bearerValueOf(current_()) == lastValue_) {
    // The same refused session: do not ask the server again.
    result = AuthKeyRefreshResult::failedUnauthorized;
  } else {
    const std::weak_ptr<int> alive = life_;
    result = co_await attempt(force);
    if (alive.expired()) co_return AuthKeyRefreshResult::failedOther;
  }
  // Read after the attempt, so a success records the renewed token and a refusal the one that was
  // refused.
  lastValue_ = bearerValueOf(current_());
  lastResult_ = result;
  co_return result;
}

QCoro::Task<AuthKeyRefreshResult> JwtKeyProvider::attempt(bool force) {
  const std::optional<AuthSuccess> signIn = current_();
  if (!force) {
    // An unforced call needs a known expiry; without one the token is left alone. Forcing skips
    // the expiry test, but still needs a refresh token below.
    if (!signIn || !signIn->tokenExpiresAt) co_return AuthKeyRefreshResult::skipped;
    if (!jwtExpiresSoon(*signIn->tokenExpiresAt, clock_())) co_return AuthKeyRefreshResult::skipped;
  }
  if (!signIn || !signIn->refreshToken) co_return AuthKeyRefreshResult::skipped;
  bool refused = false;
  try {
    const std::weak_ptr<int> alive = life_;
    AuthSuccess renewed = co_await endpoint_->refreshAccessToken(*signIn->refreshToken);
    if (alive.expired()) co_return AuthKeyRefreshResult::failedOther;
    // A failure to store lands in the handlers below as well, so success means that the renewed
    // session was both received and stored.
    co_await store_(std::move(renewed));
    co_return AuthKeyRefreshResult::success;
  } catch (const std::exception& error) {
    refused = isRefreshTokenRefusal(error);
  } catch (...) {
  }
  co_return refused ? AuthKeyRefreshResult::failedUnauthorized : AuthKeyRefreshResult::failedOther;
}

CrossTabJwtAuthKeyProvider::CrossTabJwtAuthKeyProvider(JwtKeyProvider::CurrentSignIn current,
                                                       JwtKeyProvider::StoreSignIn store,
                                                       EndpointLookup refreshEndpoint, Action reloadStored,
                                                       Action refreshExhausted)
    : current_(std::move(current)),
      store_(std::move(store)),
      endpoint_(std::move(refreshEndpoint)),
      reload_(std::move(reloadStored)),
      exhausted_(std::move(refreshExhausted)) {}

CrossTabJwtAuthKeyProvider::~CrossTabJwtAuthKeyProvider() = default;

JwtKeyProvider& CrossTabJwtAuthKeyProvider::jwt() {
  // The endpoint is looked up on first use and not in the constructor, because
  // ServerConnection::create() builds this provider before the client that the lookup reads.
  if (!jwt_) jwt_ = std::make_unique<JwtKeyProvider>(current_, store_, endpoint_());
  return *jwt_;
}

QCoro::Task<std::optional<QString>> CrossTabJwtAuthKeyProvider::authorizationValue() {
  return jwt().authorizationValue();
}

QCoro::Task<AuthKeyRefreshResult> CrossTabJwtAuthKeyProvider::refresh(bool force) {
  // Taken before the refresh, as the reload below may replace the session and this copy is what
  // shows the change.
  const std::optional<AuthSuccess> before = current_();
  const std::weak_ptr<int> alive = life_;
  const AuthKeyRefreshResult result = co_await jwt().refresh(force);
  if (result != AuthKeyRefreshResult::failedUnauthorized || alive.expired()) co_return result;

  // Another window may have renewed the session with the refresh token this one just spent.
  try {
    co_await reload_();
  } catch (const std::exception& error) {
    // A failed reload is only logged. The comparison below then works with whatever session is
    // current.
    qWarning().noquote() << "[CrossTabJwtAuthKeyProvider] failed to reload the stored session:"
                         << error.what();
  }
  if (alive.expired()) co_return result;
  const std::optional<AuthSuccess> after = current_();
  if (after) {
    // If the refresh token was "r1" and the reload brings "r2", the session was renewed elsewhere
    // and the call succeeds without another request. If both tokens are unchanged, the exhausted
    // callback runs.
    const bool newToken = !after->token.isEmpty() && (!before || after->token != before->token);
    const bool newRefreshToken = after->refreshToken && (!before || !before->refreshToken ||
                                                         *after->refreshToken != *before->refreshToken);
    if (newToken || newRefreshToken) co_return AuthKeyRefreshResult::success;
  }
  try {
    co_await exhausted_();
  } catch (const std::exception& error) {
    qWarning().noquote() << "[CrossTabJwtAuthKeyProvider] failed to handle exhausted refresh:"
                         << error.what();
  }
  co_return AuthKeyRefreshResult::failedUnauthorized;
}

}  // namespace vorlen

#include "jwt_key_provider.moc"
