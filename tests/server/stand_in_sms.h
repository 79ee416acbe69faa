#pragma once
// Phone sign-in of the stand-in server: SMS codes (printed on the console instead of sent), their expiry,
// attempt and send limits, the phone users it keeps in memory, and the user calls that follow a sign-in.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "records.h"
#include "runtime/json.h"
#include "runtime/timestamp.h"
#include "runtime/uuid.h"

namespace vorlen::standin {

class Server;
struct Call;

class SmsSignIn {
 public:
  struct PhoneUser {
    Uuid authUserId;
    Uuid userId;
    bool phoneBound = true;
    std::optional<Uuid> authorId;
    std::optional<Uuid> viewerId;
    // What the first role's creation sent.
    std::optional<RegistrationAttribution> registration;
    std::optional<MinorDeclaration> declaration;
  };

  // Registers smsIdp, smsAuthUi, phoneBind, user and the device sign-out on the server.
  explicit SmsSignIn(Server& server);

  Duration codeLifetime = Duration::fromSeconds(300);
  // Wrong codes allowed for one request; the next try is refused as too many attempts.
  int maxWrongCodes = 3;
  // Codes sent to one number within `sendWindow`; the next request is refused as too many attempts.
  int maxSendsPerWindow = 5;
  // Invite codes a new user may give; any other non-empty code is refused.
  QStringList inviteCodes{QStringLiteral("VORLEN2026")};
  Duration sendWindow = Duration::fromSeconds(600);

  // A number that already has an account (with an author or reader role when given).
  PhoneUser& addPhoneUser(const QString& phone, bool author = false, bool viewer = false);
  const PhoneUser* userOfPhone(const QString& phone) const;
  const PhoneUser* userOfAuthUser(const Uuid& authUserId) const;
  // Every phone user, by phone.
  const QHash<QString, PhoneUser>& phoneUsers() const { return users_; }
  // The last code sent to the number (tests read it here; people read the console).
  std::optional<QString> lastCode(const QString& phone) const;
  // Seed entries {"phone", "author", "viewer", "authUserId", "scopeNames"}: numbers with an account.
  void seed(const Json& phoneUsers);
  // Makes every code sent so far expired.
  void expireCodes();
  int deviceSignOuts() const { return deviceSignOuts_; }
  // Forgets the number of a destroyed account: it signs in again as a new number.
  void removeAccount(const Uuid& authUserId);

  // SMS passwords: kept only as a salted PBKDF2 digest, never logged.
  void setPassword(const QString& phone, const QString& password);
  bool hasPassword(const QString& phone) const;
  bool passwordMatches(const QString& phone, const QString& password) const;
  // What smsAuthUi.getSamePasswordBanner answers.
  SmsSamePasswordBanner samePasswordBanner{.enabled = false};

  // Phone binding: numbers whose existing account cannot be switched to, with the reason given.
  QHash<QString, SmsBindAndLoginDisabledReason> bindAndLoginBlocked;

 private:
  struct StoredPassword {
    QByteArray salt;
    QByteArray digest;
  };
  struct ResetRequest {
    QString phone;
    QString code;  // empty when the number has no account: no code was sent
    Timestamp expiresAt;
    int wrongCodes = 0;
    bool used = false;
  };
  void registerPasswordMethods();
  void registerPhoneBindMethods();
  struct BindRequest {
    Uuid authUserId;  // the account that asked
    QString phone;
    QString code;
    Timestamp expiresAt;
    int wrongCodes = 0;
    bool used = false;
  };
  struct BindToken {
    Uuid authUserId;
    QString phone;
  };
  QHash<QString, BindRequest> bindRequests_;  // by bind request id
  QHash<QString, BindToken> bindTokens_;      // by bind token
  // Reserves one code for the number within the send window; false past the limit.
  bool takeSend(const QString& phone);
  QString sendCode(const QString& phone);

  struct LoginRequest {
    QString phone;
    QString code;
    Timestamp expiresAt;
    int wrongCodes = 0;
    bool used = false;
  };
  // Refuses an unknown invite code; keeps the attribution and the minor's declaration.
  void recordRegistration(PhoneUser& user, const Call& call, bool author);

  Server& server_;
  QHash<QString, PhoneUser> users_;         // by phone
  QHash<QString, LoginRequest> requests_;   // by login request id
  QHash<QString, QString> loginTokens_;     // login token -> phone
  QHash<QString, QList<Timestamp>> sends_;  // phone -> send times
  QHash<QString, QString> lastCodes_;
  QHash<QString, StoredPassword> passwords_;    // by phone
  QHash<QString, ResetRequest> resetRequests_;  // by reset request id
  QHash<QString, QString> resetTokens_;         // reset token -> phone
  int deviceSignOuts_ = 0;
};

}  // namespace vorlen::standin
