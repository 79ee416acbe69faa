// The stand-in's phone binding: a signed-in account without a bound number proves one by SMS code (printed
// on the console) and binds it; a number that already belongs to another account is a conflict, which the
// client settles by signing in as that account.
#include <QRandomGenerator>

#include "stand_in_auth.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"

namespace vorlen::standin {

namespace {

// An argument the call leaves out is deserialized from a null Json, so T's own deserializer
// decides whether leaving it out is acceptable. The optional expected owner in finishBindPhoneV2
// is read through here as well.
template <class T>
T arg(const Call& call, const char* name) {
  static const Json kNull;
  const auto it = call.args.find(name);
  return Protocol::deserialize<T>(it == call.args.end() ? kNull : *it);
}

Failure bindRefused(SmsPhoneBindExceptionReason reason) {
  return Failure::record(400, SmsPhoneBindException{.reason = reason});
}

// The token is the prefix plus 24 random decimal digits, 27 characters in all. It serves as the
// key in bindTokens_.
QString bindTokenText() {
  QString out = QStringLiteral("bt-");
  for (int i = 0; i < 24; ++i) out += QChar(u'0' + QRandomGenerator::global()->bounded(10));
  return out;
}

}  // namespace

// The three methods form a chain: startBindPhone files a request under its id, verifyBindCodeV2
// trades that request for a token, and finishBindPhoneV2 spends the token. The handlers capture
// this, so the object has to live as long as the server can call them.
void SmsSignIn::registerPhoneBindMethods() {
  const QString bind = QStringLiteral("phoneBind");

  // The account whose number this is, when it is another account than the caller's.
  const auto otherOwner = [this](const QString& phone, const Uuid& caller) -> const PhoneUser* {
    // An entry for the number is not enough for a conflict: it must be bound and belong to someone
    // other than the caller. An unbound entry therefore counts as no owner.
    const PhoneUser* owner = userOfPhone(phone);
    return owner && owner->phoneBound && owner->authUserId != caller ? owner : nullptr;
  };

  server_.on(bind, QStringLiteral("startBindPhone"), [this](const Call& call) {
    const Uuid caller = *call.authUserId;
    const QString phone = arg<QString>(call, "phone").trimmed();
    if (phone.isEmpty()) throw bindRefused(SmsPhoneBindExceptionReason::invalid);
    const PhoneUser* self = userOfAuthUser(caller);
    if (self && self->phoneBound) throw bindRefused(SmsPhoneBindExceptionReason::phoneAlreadyBound);
    // takeSend comes after the other checks, so an empty number or an already bound account is
    // refused before it is called.
    if (!takeSend(phone)) throw bindRefused(SmsPhoneBindExceptionReason::tooManyAttempts);
    const Uuid requestId = Uuid::generate();
    // The request remembers who asked and for which number, so the later steps can compare against
    // these instead of relying on what the client sends.
    bindRequests_.insert(requestId.text(), BindRequest{.authUserId = caller,
                                                       .phone = phone,
                                                       .code = sendCode(phone),
                                                       .expiresAt = Timestamp::now() + codeLifetime});
    return Json(requestId.text().toStdString());
  });

  server_.on(bind, QStringLiteral("verifyBindCodeV2"), [this, otherOwner](const Call& call) {
    const Uuid caller = *call.authUserId;
    const QString requestId = arg<Uuid>(call, "bindRequestId").text();
    const QString code = arg<QString>(call, "verificationCode").trimmed();
    const auto it = bindRequests_.find(requestId);
    // Unknown, already used and foreign requests get the same answer, so the caller can't tell
    // which one it was.
    if (it == bindRequests_.end() || it->used || it->authUserId != caller)
      throw bindRefused(SmsPhoneBindExceptionReason::invalid);
    // Expiry is tested before the code, so even the right code is refused from the very instant
    // expiresAt is reached.
    if (Timestamp::now() >= it->expiresAt) throw bindRefused(SmsPhoneBindExceptionReason::expired);
    // The limit is also tested before the code. With a limit of 3, three wrong codes are answered
    // as invalid, and a fourth call is refused even if its code is right.
    if (it->wrongCodes >= maxWrongCodes) throw bindRefused(SmsPhoneBindExceptionReason::tooManyAttempts);
    if (code != it->code) {
      ++it->wrongCodes;
      throw bindRefused(SmsPhoneBindExceptionReason::invalid);
    }
    // The request stays in the table but is marked used, so one request yields at most one token.
    it->used = true;
    const QString token = bindTokenText();
    bindTokens_.insert(token, BindToken{.authUserId = caller, .phone = it->phone});
    SmsVerifyBindResultV2 result{.bindToken = token, .hasConflict = false, .bindAndLoginEnabled = true};
    // A conflict doesn't fail the verification. The owner's id goes back to the client, which has
    // to return it in finishBindPhoneV2.
    if (const PhoneUser* owner = otherOwner(it->phone, caller)) {
      result.hasConflict = true;
      result.expectedConflictOwnerAuthUserId = owner->authUserId;
      if (const auto blocked = bindAndLoginBlocked.find(it->phone); blocked != bindAndLoginBlocked.end()) {
        result.bindAndLoginEnabled = false;
        result.bindAndLoginDisabledReason = *blocked;
      }
    }
    return result.toJson();
  });

  server_.on(bind, QStringLiteral("finishBindPhoneV2"), [this, otherOwner](const Call& call) {
    const Uuid caller = *call.authUserId;
    const QString token = arg<QString>(call, "bindToken");
    const QString phone = arg<QString>(call, "phone").trimmed();
    const auto decision = arg<SmsBindFinishDecision>(call, "decision");
    const auto expectedOwner = arg<std::optional<Uuid>>(call, "expectedConflictOwnerAuthUserId");
    const auto it = bindTokens_.find(token);
    if (it == bindTokens_.end() || it->authUserId != caller || it->phone != phone)
      throw bindRefused(SmsPhoneBindExceptionReason::invalid);
    const PhoneUser* owner = otherOwner(phone, caller);
    const std::optional<Uuid> ownerId = owner ? std::optional(owner->authUserId) : std::nullopt;
    // The owner is looked up afresh, as it may have changed since the verification. If
    // verification found no owner and account B has bound the number since, empty differs from B:
    // the token is dropped and the client must start over.
    if (ownerId != expectedOwner) {
      bindTokens_.erase(it);
      throw bindRefused(SmsPhoneBindExceptionReason::conflictStateChanged);
    }
    if (owner) {
      // This refusal keeps the token, so the client can still finish with bindAndLogin. The
      // refusals around it that erase the token are final.
      if (decision != SmsBindFinishDecision::bindAndLogin)
        throw bindRefused(SmsPhoneBindExceptionReason::phoneAlreadyBound);
      if (bindAndLoginBlocked.contains(phone)) {
        bindTokens_.erase(it);
        throw bindRefused(SmsPhoneBindExceptionReason::bindAndLoginDisabled);
      }
      bindTokens_.erase(it);
      // The number stays with its account; the caller is signed in as that account.
      return server_.auth().issueSession(owner->authUserId).toJson();
    }
    bindTokens_.erase(it);
    // The caller's account takes the number (it is kept by number, so it moves to the new key).
    PhoneUser self;
    // Users are keyed by number, so the entry is copied out before it is erased. The loop must
    // stop there because the erase invalidates its iterator.
    for (auto entry = users_.begin(); entry != users_.end(); ++entry) {
      if (entry->authUserId == caller) {
        self = *entry;
        users_.erase(entry);
        break;
      }
    }
    // No entry was found for the caller, so one is made with a fresh user id.
    if (self.authUserId != caller) self = PhoneUser{.authUserId = caller, .userId = Uuid::generate()};
    self.phoneBound = true;
    users_.insert(phone, self);
    return server_.auth().issueSession(caller).toJson();
  });
}

}  // namespace vorlen::standin
