// The stand-in's phone sign-in. Codes go to the console: the stand-in has no SMS gateway.
#include "stand_in_sms.h"

#include <QRandomGenerator>
#include <QTextStream>

#include "runtime/modules.h"
#include "stand_in_account.h"
#include "stand_in_server.h"

namespace vorlen::standin {

namespace {

const Json& member(const Call& call, const char* name) {
  static const Json kNull;
  const auto it = call.args.find(name);
  return it == call.args.end() ? kNull : *it;
}

template <class T>
T arg(const Call& call, const char* name) {
  return Protocol::deserialize<T>(member(call, name));
}

Failure loginRefused(SmsLoginExceptionReason reason) {
  return Failure::record(400, SmsLoginException{.reason = reason});
}

QString randomDigits(int count) {
  QString out;
  for (int i = 0; i < count; ++i) out += QChar(u'0' + QRandomGenerator::global()->bounded(10));
  return out;
}

}  // namespace

SmsSignIn::SmsSignIn(Server& server) : server_(server) {
  const QString sms = QStringLiteral("smsIdp");
  server.on(
      sms, QStringLiteral("startLogin"),
      [this](const Call& call) {
        const QString phone = arg<QString>(call, "phone").trimmed();
        if (phone.isEmpty()) throw loginRefused(SmsLoginExceptionReason::invalid);
        const Timestamp now = Timestamp::now();
        QList<Timestamp>& sent = sends_[phone];
        sent.removeIf([&](const Timestamp& t) { return now - t > sendWindow; });
        if (sent.size() >= maxSendsPerWindow) throw loginRefused(SmsLoginExceptionReason::tooManyAttempts);
        sent.append(now);
        const Uuid requestId = Uuid::generate();
        const QString code = randomDigits(6);
        requests_.insert(requestId.text(),
                         LoginRequest{.phone = phone, .code = code, .expiresAt = now + codeLifetime});
        lastCodes_.insert(phone, code);
        QTextStream(stdout) << "[StandIn] SMS code for " << phone << ": " << code << Qt::endl;
        return Json(requestId.text().toStdString());
      },
      Access::open);

  server.on(
      sms, QStringLiteral("verifyLoginCode"),
      [this](const Call& call) {
        const QString requestId = arg<Uuid>(call, "loginRequestId").text();
        const QString code = arg<QString>(call, "verificationCode").trimmed();
        const auto it = requests_.find(requestId);
        if (it == requests_.end() || it->used) throw loginRefused(SmsLoginExceptionReason::invalid);
        if (Timestamp::now() >= it->expiresAt) throw loginRefused(SmsLoginExceptionReason::expired);
        if (it->wrongCodes >= maxWrongCodes) throw loginRefused(SmsLoginExceptionReason::tooManyAttempts);
        if (code != it->code) {
          ++it->wrongCodes;
          throw loginRefused(SmsLoginExceptionReason::invalid);
        }
        it->used = true;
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
        loginTokens_.erase(it);
        if (!users_.contains(phone)) addPhoneUser(phone);
        return server_.auth().issueSession(users_.value(phone).authUserId).toJson();
      },
      Access::open);

  server.on(QStringLiteral("phoneBind"), QStringLiteral("isPhoneBound"), [this](const Call& call) {
    const PhoneUser* user = userOfAuthUser(*call.authUserId);
    return Json(user != nullptr && user->phoneBound);
  });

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
    PhoneUser* user = nullptr;
    for (PhoneUser& u : users_) {
      if (u.authUserId == *call.authUserId) user = &u;
    }
    if (!user) throw Failure(404, "{}");
    if (arg<bool>(call, "isAuthor")) {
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

  server.on(modulePrefixText(ProtocolModule::authCore) + QStringLiteral("status"),
            QStringLiteral("signOutDevice"), [this](const Call&) {
              ++deviceSignOuts_;
              return Json();
            });
}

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

const SmsSignIn::PhoneUser* SmsSignIn::userOfAuthUser(const Uuid& authUserId) const {
  for (const PhoneUser& user : users_) {
    if (user.authUserId == authUserId) return &user;
  }
  return nullptr;
}

void SmsSignIn::removeAccount(const Uuid& authUserId) {
  users_.removeIf([&](const auto& entry) { return entry.value().authUserId == authUserId; });
}

void SmsSignIn::seed(const Json& phoneUsers) {
  for (const Json& entry : phoneUsers) {
    const auto flag = [&](const char* name) { return entry.value(name, false); };
    addPhoneUser(Protocol::deserialize<QString>(entry.at("phone")), flag("author"), flag("viewer"));
  }
}

std::optional<QString> SmsSignIn::lastCode(const QString& phone) const {
  const auto it = lastCodes_.find(phone.trimmed());
  if (it == lastCodes_.end()) return std::nullopt;
  return *it;
}

void SmsSignIn::expireCodes() {
  const Timestamp past = Timestamp::now() + Duration::fromSeconds(-1);
  for (LoginRequest& request : requests_) request.expiresAt = past;
}

}  // namespace vorlen::standin
