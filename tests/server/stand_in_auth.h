#pragma once
// Sessions of the stand-in server: access tokens that expire soon and rotating refresh tokens.
#include <QHash>
#include <QString>
#include <optional>

#include "records.h"
#include "runtime/timestamp.h"
#include "runtime/uuid.h"

namespace vorlen::standin {

class Auth {
 public:
  // How long new access tokens live; under the client's 30-second margin every token is due at once.
  Duration accessLifetime = Duration::fromSeconds(60);
  Duration refreshLifetime = Duration::fromSeconds(3600);
  // A refresh token just replaced still answers for this long, with the pair that replaced it: its
  // caller may never have heard the answer that carried that pair (a stall, a lost connection).
  Duration refreshGrace = Duration::fromSeconds(30);

  void addUser(const Uuid& authUserId, QStringList scopeNames);
  // A new session for a known or new user.
  AuthSuccess issueSession(const Uuid& authUserId, std::optional<Duration> accessLifetime = std::nullopt);
  // Registers a refresh token given in the seed data, for a developer to sign in with.
  void addRefreshToken(const QString& refreshToken, const Uuid& authUserId);

  // The signed-in user of an authorization header, when its token is known and not expired.
  std::optional<Uuid> userOfAuthorization(const QByteArray& header) const;
  // Rotates the refresh token. Throws the refresh-token exception records (as standin::Failure).
  AuthSuccess refresh(const QString& refreshToken);
  // Replacements of one refresh token answered again within the grace, not rotated anew.
  int graceAnswers() const { return graceAnswers_; }

  bool hasScope(const Uuid& authUserId, const QString& scope) const {
    return scopes_.value(authUserId.text()).contains(scope);
  }

  void revokeAccessTokens();
  void expireRefreshToken(const QString& refreshToken);
  int refreshCount() const { return refreshCount_; }

 private:
  struct Token {
    Uuid user;
    Timestamp expiresAt;
  };
  QHash<QString, QStringList> scopes_;
  QHash<QString, Token> access_;
  QHash<QString, Token> refresh_;
  struct Replaced {
    AuthSuccess pair;
    Timestamp until;
  };
  QHash<QString, Replaced> replaced_;
  int refreshCount_ = 0;
  int graceAnswers_ = 0;
};

}  // namespace vorlen::standin
