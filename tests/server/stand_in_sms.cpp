// The stand-in's phone sign-in. Codes go to the console: the stand-in has no SMS gateway.
#include "stand_in_sms.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>

#include "runtime/modules.h"
#include "stand_in_account.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

// An argument left out and one sent as null read the same: both give the shared static null. The
// reference otherwise points into `call.args`, so it must not outlive the call.
const Json& member(const Call& call, const char* name) {
  static const Json kNull;
  const auto it = call.args.find(name);
  return it == call.args.end() ? kNull : *it;
}

// Handlers ask for std::optional<T> when an argument may be left out, because a missing one
// reaches deserialize as null.
template <class T>
T arg(const Call& call, const char* name) {
  return Protocol::deserialize<T>(member(call, name));
}

Failure loginRefused(SmsLoginExceptionReason reason) {
  return Failure::record(400, SmsLoginException{.reason = reason});
}

// Each digit is drawn on its own and the result stays text, so leading zeros survive: a six-digit
// code can be "004217". Compare codes as strings, never as numbers.
QString randomDigits(int count) {
  QString out;
  for (int i = 0; i < count; ++i) out += QChar(u'0' + QRandomGenerator::global()->bounded(10));
  return out;
}

Failure resetRefused(SmsPasswordResetExceptionReason reason) {
  return Failure::record(400, SmsPasswordResetException{.reason = reason});
}

// PBKDF2 with SHA-256, 10000 rounds and 32 bytes of output. setPassword and passwordMatches both
// go through here; if one of them used other parameters, no stored password would match again.
QByteArray digestOf(const QString& password, const QByteArray& salt) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 10000, 32);
}

// At least 8 characters, all from space to tilde in ASCII. "pass word" passes with 9 characters;
// "pässword1" also has 9 but fails on the "ä". An empty password fails on length.
bool meetsPasswordPolicy(const QString& password) {
  if (password.size() < 8) return false;
  return std::all_of(password.begin(), password.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

}  // namespace

// The handlers capture `this`, so the object must stay at one address for as long as the server
// dispatches calls. A sign-in runs startLogin, verifyLoginCode, finishLogin, all open because the
// caller has no session yet. The phoneBind and user calls keep the default signed-in access, and
// their handlers rely on that when they dereference `authUserId` unchecked.
SmsSignIn::SmsSignIn(Server& server) : server_(server) {
  const QString sms = QStringLiteral("smsIdp");
  server.on(
      sms, QStringLiteral("startLogin"),
      [this](const Call& call) {
        const QString phone = arg<QString>(call, "phone").trimmed();
        if (phone.isEmpty()) throw loginRefused(SmsLoginExceptionReason::invalid);
        // takeSend records the send as well as checking the limit, so call it once per request,
        // and after the empty check so that a blank number uses up nothing.
        if (!takeSend(phone)) throw loginRefused(SmsLoginExceptionReason::tooManyAttempts);
        const Uuid requestId = Uuid::generate();
        const QString code = sendCode(phone);
        // The code belongs to the request, not to the number: a second startLogin for the same
        // phone leaves the first request usable with its own code.
        requests_.insert(
            requestId.text(),
            LoginRequest{.phone = phone, .code = code, .expiresAt = Timestamp::now() + codeLifetime});
        return Json(requestId.text().toStdString());
      },
      Access::open);

  server.on(
      sms, QStringLiteral("verifyLoginCode"),
      [this](const Call& call) {
        const QString requestId = arg<Uuid>(call, "loginRequestId").text();
        const QString code = arg<QString>(call, "verificationCode").trimmed();
        const auto it = requests_.find(requestId);
        // The order of these checks decides the reason the client sees. A used request answers
        // `invalid` even when it has also expired, just like an unknown id.
        if (it == requests_.end() || it->used) throw loginRefused(SmsLoginExceptionReason::invalid);
        if (Timestamp::now() >= it->expiresAt) throw loginRefused(SmsLoginExceptionReason::expired);
        // Tested before the code is compared, so once the limit is reached even the right code is
        // refused. With a limit of 5, five wrong codes answer `invalid` and the sixth call answers
        // `tooManyAttempts` whatever it carries.
        if (it->wrongCodes >= maxWrongCodes) throw loginRefused(SmsLoginExceptionReason::tooManyAttempts);
        if (code != it->code) {
          ++it->wrongCodes;
          throw loginRefused(SmsLoginExceptionReason::invalid);
        }
        // The request stays in the map, marked as used, so one code yields one login token at
        // most.
        it->used = true;
        // The token is tied to the verified phone, and finishLogin compares the two.
        // `needsPassword` tells only whether the number is new; a known user without a password
        // gets false.
        const QString token = QStringLiteral("lt-") + randomDigits(24);
        loginTokens_.insert(token, it->phone);
        return SmsVerifyLoginResult{.token = token, .needsPassword = !users_.contains(it->phone)}.toJson();
      },
      Access::open);

  server.on(
      sms, QStringLiteral("finishLogin"),
      [this](const Call& call) {
        const QString token = arg<QString>(call, "loginToken");
        const QString phone = arg<QString>(call, "phone").trimmed();
        const auto password = arg<std::optional<QString>>(call, "password");
        const auto it = loginTokens_.find(token);
        if (it == loginTokens_.end() || *it != phone) throw loginRefused(SmsLoginExceptionReason::invalid);
        // A new number registers only together with its first password.
        if (!users_.contains(phone) && !password)
          throw loginRefused(SmsLoginExceptionReason::passwordRequired);
        // Every refusal comes before the token is erased, so the client can repeat finishLogin
        // with the same token and a better password.
        if (password && !meetsPasswordPolicy(*password))
          throw loginRefused(SmsLoginExceptionReason::policyViolation);
        loginTokens_.erase(it);
        // The user must exist before the session is issued: `users_.value` returns a default-made
        // user for an unknown number, not an error.
        if (!users_.contains(phone)) addPhoneUser(phone);
        // For a known number, a password sent here replaces the stored one; without one the stored
        // password is left alone.
        if (password) setPassword(phone, *password);
        return server_.auth().issueSession(users_.value(phone).authUserId).toJson();
      },
      Access::open);

  registerPasswordMethods();
  registerPhoneBindMethods();

  server.on(QStringLiteral("phoneBind"), QStringLiteral("isPhoneBound"), [this](const Call& call) {
    const PhoneUser* user = userOfAuthUser(*call.authUserId);
    return Json(user != nullptr && user->phoneBound);
  });

  // The profile is read for any caller, while role ids come only from a phone user. One user can
  // carry both an author id and a viewer id.
  server.on(QStringLiteral("user"), QStringLiteral("findSelf"), [this](const Call& call) {
    const Uuid authUserId = *call.authUserId;
    User user{.authUserId = authUserId};
    user.userProfile = accountDataOf(server_).profileOf(authUserId);
    if (const PhoneUser* phoneUser = userOfAuthUser(authUserId)) {
      user.id = phoneUser->userId;
      user.authorId = phoneUser->authorId;
      user.viewerId = phoneUser->viewerId;
    } else {
      // Seeded accounts without a number: a user record with an id and no role.
      user.id = Uuid::fromText(authUserId.text());
    }
    return user.toJson();
  });

  server.on(QStringLiteral("user"), QStringLiteral("addUser"), [this](const Call& call) {
    // userOfAuthUser returns a const pointer, so the entry is searched for here to be changed in
    // place. The pointer holds because nothing is added to `users_` before the handler returns.
    PhoneUser* user = nullptr;
    for (PhoneUser& u : users_) {
      if (u.authUserId == *call.authUserId) user = &u;
    }
    if (!user) throw Failure(404, "{}");
    const bool author = arg<bool>(call, "isAuthor");
    // The first role comes with the registration's details; a reader adding the author role sends none.
    if (!user->authorId && !user->viewerId) recordRegistration(*user, call, author);
    // A role id is made once and then kept. A first call with `isAuthor` true sets the author id,
    // a later one with false adds a viewer id, and repeating either returns the same ids.
    if (author) {
      if (!user->authorId) user->authorId = Uuid::generate();
    } else if (!user->viewerId) {
      user->viewerId = Uuid::generate();
    }
    return User{.id = user->userId,
                .authUserId = user->authUserId,
                .authorId = user->authorId,
                .viewerId = user->viewerId}
        .toJson();
  });

  // Only counts the call; it ends no session.
  server.on(modulePrefixText(ProtocolModule::authCore) + QStringLiteral("status"),
            QStringLiteral("signOutDevice"), [this](const Call&) {
              ++deviceSignOuts_;
              return Json();
            });
}

// Everything that can be refused or fail to parse is read before `user` is first assigned. A
// failed call therefore leaves the user without a role or registration, and addUser can be tried
// again.
void SmsSignIn::recordRegistration(PhoneUser& user, const Call& call, bool author) {
  const auto refused = [](const QString& message) {
    return Failure::record(
        400, ServerException{.message = message, .errorType = ErrorType::InvalidOperationError});
  };
  const auto inviteCode = arg<std::optional<QString>>(call, "inviteCode");
  if (inviteCode && !inviteCodes.contains(*inviteCode)) throw refused(QStringLiteral("邀请码无效或已过期"));
  const auto birthDate = arg<std::optional<Timestamp>>(call, "selfReportedBirthDate");
  const auto version = arg<std::optional<QString>>(call, "agreementVersion");
  const bool consented = arg<bool>(call, "isGuardianConsented");
  // One reading of the clock serves both records, so `registeredAt` and `declaredAt` are equal.
  const Timestamp now = Timestamp::now();
  user.registration =
      RegistrationAttribution{.authUserId = user.authUserId,
                              .registeredRole = author ? RegisteredRole::author : RegisteredRole::viewer,
                              .inviteCode = inviteCode,
                              .utmContent = arg<std::optional<QString>>(call, "utmContent"),
                              .registeredAt = now};
  // Without a birth date no declaration is stored, and the consent flag and agreement version are
  // then dropped.
  if (birthDate) {
    user.declaration = MinorDeclaration{
        .authUserId = user.authUserId,
        .selfReportedBirthDate = *birthDate,
        .consentType = consented ? MinorConsentType::guardianConfirmed : MinorConsentType::selfDeclared,
        .isGuardianConsented = consented,
        .agreementVersion = version.value_or(QString()),
        .declaredAt = now,
        .source = QStringLiteral("client")};
  }
}

// A reset runs startPasswordReset, verifyPasswordResetCode, finishPasswordReset. It has its own
// requests and tokens, so a login token cannot finish a reset, but it shares the send limit of
// takeSend with the sign-in.
void SmsSignIn::registerPasswordMethods() {
  const QString sms = QStringLiteral("smsIdp");
  server_.on(
      sms, QStringLiteral("loginWithPassword"),
      [this](const Call& call) {
        const QString phone = arg<QString>(call, "phone").trimmed();
        const QString password = arg<QString>(call, "password");
        // An unknown number and a wrong password answer alike.
        if (!users_.contains(phone)) throw loginRefused(SmsLoginExceptionReason::invalid);
        if (!hasPassword(phone)) throw loginRefused(SmsLoginExceptionReason::passwordRequired);
        if (!passwordMatches(phone, password)) throw loginRefused(SmsLoginExceptionReason::invalid);
        return server_.auth().issueSession(users_.value(phone).authUserId).toJson();
      },
      Access::open);

  server_.on(
      sms, QStringLiteral("startPasswordReset"),
      [this](const Call& call) {
        const QString phone = arg<QString>(call, "phone").trimmed();
        if (phone.isEmpty()) throw resetRefused(SmsPasswordResetExceptionReason::invalid);
        if (!takeSend(phone)) throw resetRefused(SmsPasswordResetExceptionReason::tooManyAttempts);
        // Every number gets a request id, so the answer does not tell which numbers have an account.
        const Uuid requestId = Uuid::generate();
        // An unknown number is stored with an empty code and nothing is printed for it. It has
        // already used a send like any other number.
        resetRequests_.insert(requestId.text(),
                              ResetRequest{.phone = phone,
                                           .code = users_.contains(phone) ? sendCode(phone) : QString(),
                                           .expiresAt = Timestamp::now() + codeLifetime});
        return Json(requestId.text().toStdString());
      },
      Access::open);

  server_.on(
      sms, QStringLiteral("verifyPasswordResetCode"),
      [this](const Call& call) {
        const QString requestId = arg<Uuid>(call, "resetRequestId").text();
        const QString code = arg<QString>(call, "verificationCode").trimmed();
        const auto it = resetRequests_.find(requestId);
        if (it == resetRequests_.end() || it->used)
          throw resetRefused(SmsPasswordResetExceptionReason::invalid);
        if (Timestamp::now() >= it->expiresAt) throw resetRefused(SmsPasswordResetExceptionReason::expired);
        if (it->wrongCodes >= maxWrongCodes)
          throw resetRefused(SmsPasswordResetExceptionReason::tooManyAttempts);
        // The empty test is needed for unknown numbers: without it, an empty code from the client
        // would equal the empty stored one. Such tries count as wrong codes too, so an unknown
        // number reaches `tooManyAttempts` just as a known one does.
        if (it->code.isEmpty() || code != it->code) {
          ++it->wrongCodes;
          throw resetRefused(SmsPasswordResetExceptionReason::invalid);
        }
        it->used = true;
        // This is a normal result, not a failure, and the request is already used up. The client
        // gets no token and has nothing to finish.
        if (!hasPassword(it->phone)) {
          return SmsVerifyPasswordResetResult{.blockedReason =
                                                  SmsPasswordResetBlockedReason::passwordNotSetYet}
              .toJson();
        }
        const QString token = QStringLiteral("rt-") + randomDigits(24);
        resetTokens_.insert(token, it->phone);
        return SmsVerifyPasswordResetResult{.resetToken = token}.toJson();
      },
      Access::open);

  server_.on(
      sms, QStringLiteral("finishPasswordReset"),
      [this](const Call& call) {
        const QString token = arg<QString>(call, "resetToken");
        const QString phone = arg<QString>(call, "phone").trimmed();
        const QString password = arg<QString>(call, "password");
        const auto it = resetTokens_.find(token);
        if (it == resetTokens_.end() || *it != phone)
          throw resetRefused(SmsPasswordResetExceptionReason::invalid);
        if (!meetsPasswordPolicy(password))
          throw resetRefused(SmsPasswordResetExceptionReason::policyViolation);
        // The token stays valid after a refusal, so the user can choose another password.
        if (passwordMatches(phone, password))
          throw resetRefused(SmsPasswordResetExceptionReason::samePassword);
        // The token works for one successful reset. The answer carries no session, so the user
        // signs in afterwards.
        resetTokens_.erase(it);
        setPassword(phone, password);
        return Json();
      },
      Access::open);

  server_.on(
      QStringLiteral("smsAuthUi"), QStringLiteral("getSamePasswordBanner"),
      [this](const Call&) { return samePasswordBanner.toJson(); }, Access::open);
}

// Does not check the password policy; the handlers here do that first. A fresh salt each time
// gives the same password a different digest whenever it is set.
void SmsSignIn::setPassword(const QString& phone, const QString& password) {
  StoredPassword stored;
  // The size must be set first: generate fills the existing range and does not grow it, so an
  // unsized salt would stay empty.
  stored.salt.resize(16);
  QRandomGenerator::system()->generate(stored.salt.begin(), stored.salt.end());
  stored.digest = digestOf(password, stored.salt);
  passwords_.insert(phone.trimmed(), stored);
}

bool SmsSignIn::hasPassword(const QString& phone) const {
  return passwords_.contains(phone.trimmed());
}

// Digests the given password with the stored salt. A number without a password matches nothing,
// not even an empty password.
bool SmsSignIn::passwordMatches(const QString& phone, const QString& password) const {
  const auto it = passwords_.find(phone.trimmed());
  return it != passwords_.end() && digestOf(password, it->salt) == it->digest;
}

// Adding a number again replaces its entry with new ids. The returned reference points into
// `users_` and may be invalid after the next insert.
SmsSignIn::PhoneUser& SmsSignIn::addPhoneUser(const QString& phone, bool author, bool viewer) {
  PhoneUser user{.authUserId = Uuid::generate(), .userId = Uuid::generate()};
  if (author) user.authorId = Uuid::generate();
  if (viewer) user.viewerId = Uuid::generate();
  server_.auth().addUser(user.authUserId, author ? QStringList{QStringLiteral("author")} : QStringList{});
  return *users_.insert(phone.trimmed(), user);
}

const SmsSignIn::PhoneUser* SmsSignIn::userOfPhone(const QString& phone) const {
  const auto it = users_.find(phone.trimmed());
  return it == users_.end() ? nullptr : &*it;
}

// `users_` is keyed by phone, so this walks all entries. The pointer must not be kept across a
// change to `users_`.
const SmsSignIn::PhoneUser* SmsSignIn::userOfAuthUser(const Uuid& authUserId) const {
  for (const PhoneUser& user : users_) {
    if (user.authUserId == authUserId) return &user;
  }
  return nullptr;
}

// Only the entry in `users_` goes; the stored password stays. loginWithPassword looks in `users_`
// first, so it answers `invalid` until the number is registered again.
void SmsSignIn::removeAccount(const Uuid& authUserId) {
  users_.removeIf([&](const auto& entry) { return entry.value().authUserId == authUserId; });
}

// `phone` is required; the flags default to false. Each entry is added with generated ids first,
// which are then overwritten by the seeded ones, all before the next insert can move the entry.
void SmsSignIn::seed(const Json& phoneUsers) {
  for (const Json& entry : phoneUsers) {
    const auto flag = [&](const char* name) { return entry.value(name, false); };
    PhoneUser& user =
        addPhoneUser(Protocol::deserialize<QString>(entry.at("phone")), flag("author"), flag("viewer"));
    // A seeded account (the owner of seeded spectra, say) can sign in by phone.
    if (const auto id = entry.find("authUserId"); id != entry.end()) {
      user.authUserId = Protocol::deserialize<Uuid>(*id);
      QStringList scopes = flag("author") ? QStringList{QStringLiteral("author")} : QStringList{};
      // The named scopes replace the default instead of adding to it: `author` true with
      // `scopeNames` ["admin"] gives only "admin". They are read only when the entry also has an
      // `authUserId`.
      if (const auto named = entry.find("scopeNames"); named != entry.end()) {
        const auto names = Protocol::deserialize<std::vector<QString>>(*named);
        scopes = QStringList(names.begin(), names.end());
      }
      server_.auth().addUser(user.authUserId, scopes);
    }
    // The author id that the account's seeded records (its to-dos, say) carry.
    if (const auto id = entry.find("authorId"); id != entry.end() && user.authorId) {
      user.authorId = Protocol::deserialize<Uuid>(*id);
    }
  }
}

// The latest code sent to the number, whichever flow sent it. It remains after the code is used or
// expires, so a result does not mean the code still works.
std::optional<QString> SmsSignIn::lastCode(const QString& phone) const {
  const auto it = lastCodes_.find(phone.trimmed());
  if (it == lastCodes_.end()) return std::nullopt;
  return *it;
}

// Moves the expiry of all pending requests one second into the past, so the next check answers
// `expired`. Login and reset tokens already handed out are not affected, and later requests get
// the full lifetime.
void SmsSignIn::expireCodes() {
  const Timestamp past = Timestamp::now() + Duration::fromSeconds(-1);
  for (LoginRequest& request : requests_) request.expiresAt = past;
  for (ResetRequest& request : resetRequests_) request.expiresAt = past;
  for (BindRequest& request : bindRequests_) request.expiresAt = past;
}

// A sliding window per number. With a limit of 3 in 60 seconds, sends at 0, 10 and 20 pass, one at
// 30 is refused, and one at 61 passes because the first has dropped out. Refused tries are not
// recorded, so they do not prolong the wait.
bool SmsSignIn::takeSend(const QString& phone) {
  const Timestamp now = Timestamp::now();
  QList<Timestamp>& sent = sends_[phone];
  sent.removeIf([&](const Timestamp& t) { return now - t > sendWindow; });
  if (sent.size() >= maxSendsPerWindow) return false;
  sent.append(now);
  return true;
}

// Expects a trimmed number, since lastCode trims before looking it up, and does not check the send
// limit; callers run takeSend first.
QString SmsSignIn::sendCode(const QString& phone) {
  const QString code = randomDigits(6);
  lastCodes_.insert(phone, code);
  // Qt::endl also flushes, so the code shows on the console at once.
  QTextStream(stdout) << "[StandIn] SMS code for " << phone << ": " << code << Qt::endl;
  return code;
}

}  // namespace vorlen::standin
