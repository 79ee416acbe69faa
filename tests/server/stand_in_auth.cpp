/*
 * Issues random access and refresh tokens and keeps both kinds in memory, keyed by token text.
 * issueSession makes each pair; refresh spends a refresh token, has issueSession make the next
 * pair and remembers that pair under the old token for the grace period. userOfAuthorization maps
 * an access token back to its user until it expires.
 */
#include "stand_in_auth.h"

#include <QRandomGenerator>

#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

QString randomToken(const char* prefix) {
  QByteArray bytes(24, Qt::Uninitialized);
  QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
  return QLatin1String(prefix) +
         QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

void Auth::addUser(const Uuid& authUserId, QStringList scopeNames) {
  scopes_.insert(authUserId.text(), std::move(scopeNames));
}

AuthSuccess Auth::issueSession(const Uuid& authUserId, std::optional<Duration> lifetime) {
  // A user not seen before gets an empty scope list; a known user keeps theirs, which addUser
  // would replace.
  if (!scopes_.contains(authUserId.text())) addUser(authUserId, {});
  const Timestamp now = Timestamp::now().toUtc();
  const QString token = randomToken("at-");
  const QString refreshToken = randomToken("rt-");
  const Timestamp expiresAt = now + lifetime.value_or(accessLifetime);
  access_.insert(token, {authUserId, expiresAt});
  refresh_.insert(refreshToken, {authUserId, now + refreshLifetime});
  std::vector<QString> scopes;
  for (const QString& s : scopes_.value(authUserId.text())) scopes.push_back(s);
  return AuthSuccess{.authStrategy = QStringLiteral("jwt"),
                     .token = token,
                     .tokenExpiresAt = expiresAt,
                     .refreshToken = refreshToken,
                     .authUserId = authUserId,
                     .scopeNames = std::move(scopes)};
}

// refresh takes only tokens that start with "rt-" or "dev-"; one registered here with another
// prefix is still answered as malformed.
void Auth::addRefreshToken(const QString& refreshToken, const Uuid& authUserId) {
  if (!scopes_.contains(authUserId.text())) addUser(authUserId, {});
  refresh_.insert(refreshToken, {authUserId, Timestamp::now() + refreshLifetime});
}

std::optional<Uuid> Auth::userOfAuthorization(const QByteArray& header) const {
  static const QByteArray kBearer = "Bearer ";
  if (!header.startsWith(kBearer)) return std::nullopt;
  const auto it = access_.constFind(QString::fromUtf8(header.mid(kBearer.size())));
  if (it == access_.constEnd() || it->expiresAt <= Timestamp::now()) return std::nullopt;
  return it->user;
}

AuthSuccess Auth::refresh(const QString& refreshToken) {
  if (!refreshToken.startsWith(QLatin1String("rt-")) && !refreshToken.startsWith(QLatin1String("dev-"))) {
    throw Failure::record(400, RefreshTokenMalformedException{});
  }
  const Timestamp now = Timestamp::now();
  const auto it = refresh_.find(refreshToken);
  if (it == refresh_.end()) {
    // The same pair again, while the token that replaced this one has not been spent itself.
    const auto replaced = replaced_.constFind(refreshToken);
    // With the 30-second grace, a token spent at 0 s and sent again at 10 s gets the same pair; at
    // 30 s it is not found.
    if (replaced != replaced_.constEnd() && now < replaced->until && replaced->pair.refreshToken &&
        refresh_.contains(*replaced->pair.refreshToken)) {
      ++graceAnswers_;
      return replaced->pair;
    }
    throw Failure::record(400, RefreshTokenNotFoundException{});
  }
  if (it->expiresAt <= now) throw Failure::record(400, RefreshTokenExpiredException{});
  // Copied first, because erase destroys the entry that the iterator points to.
  const Uuid user = it->user;
  refresh_.erase(it);
  ++refreshCount_;
  for (auto old = replaced_.begin(); old != replaced_.end();) {
    old = old->until <= now ? replaced_.erase(old) : std::next(old);
  }
  AuthSuccess pair = issueSession(user);
  replaced_.insert(refreshToken, Replaced{pair, now + refreshGrace});
  return pair;
}

// Refresh tokens stay, so a client can still trade one for a new pair.
void Auth::revokeAccessTokens() {
  access_.clear();
}

void Auth::expireRefreshToken(const QString& refreshToken) {
  const auto it = refresh_.find(refreshToken);
  // The entry is kept with a time long past, so refresh reports the token as expired and not as
  // unknown.
  if (it != refresh_.end()) it->expiresAt = Timestamp::fromMicroseconds(0);
  // Otherwise a token already spent would still get its pair during the grace.
  replaced_.remove(refreshToken);
}

}  // namespace vorlen::standin
