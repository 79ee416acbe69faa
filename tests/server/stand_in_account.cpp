/*
 * Keeps account state in one AccountData object and registers the handlers that read and change
 * it. Because accountDataOf finds that object among the server's children,
 * registerAccountEndpoints has to run first. Profiles come into being when first asked for, so no
 * sign-up step is needed.
 */
#include "stand_in_account.h"

#include "stand_in_server.h"
#include "stand_in_sms.h"

namespace vorlen::standin {

namespace {

Failure refused(const QString& message) {
  return Failure::record(400,
                         ServerException{.message = message, .errorType = ErrorType::InvalidOperationError});
}

}  // namespace

// Stores the generated profile before returning it, so later calls agree. The result is a copy: a
// change lasts only after setProfile.
AuthUserProfile AccountData::profileOf(const Uuid& authUserId) {
  const auto it = profiles_.constFind(authUserId.text());
  if (it != profiles_.cend()) return *it;
  AuthUserProfile profile;
  profile.authUserId = authUserId;
  profile.userName = QStringLiteral("用户") + authUserId.text().left(6);
  profiles_.insert(authUserId.text(), profile);
  return profile;
}

AccountData& accountDataOf(Server& server) {
  return *server.findChild<AccountData*>();
}

void registerAccountEndpoints(Server& server) {
  // The server owns this object as its parent, which is why the handlers can capture the bare
  // pointer.
  auto* data = new AccountData(&server);
  server.on(QStringLiteral("profile"), QStringLiteral("changeMyName"), [data](const Call& call) {
    // A missing newName becomes an empty string and gets the same refusal as a blank one.
    const auto it = call.args.find("newName");
    const QString name = it == call.args.end() ? QString() : Protocol::deserialize<QString>(*it);
    if (name.trimmed().isEmpty()) throw refused(QStringLiteral("用户名不能为空"));
    for (const QString& word : data->blockedWords) {
      if (name.contains(word, Qt::CaseInsensitive)) throw refused(AccountData::kRefusedNameMessage);
    }
    AuthUserProfile profile = data->profileOf(*call.authUserId);
    profile.userName = name;
    data->setProfile(profile);
    return Json(true);
  });
  server.on(QStringLiteral("user"), QStringLiteral("deleteAccount"), [data, &server](const Call& call) {
    const Uuid who = *call.authUserId;
    data->profiles_.remove(who.text());
    // The id is remembered after the profile is gone, so isDeleted can still report it.
    data->deleted_.insert(who.text());
    server.sms().removeAccount(who);
    return Json(true);
  });
  server.on(QStringLiteral("user"), QStringLiteral("getInviteBindStatus"),
            [data](const Call&) { return data->inviteBindStatus.toJson(); });
  server.on(QStringLiteral("spectrumAccess"), QStringLiteral("listMyBenefitVouchers"), [data](const Call&) {
    Json array = Json::array();
    for (const AccountBenefitVoucher& v : data->vouchers) array.push_back(v.toJson());
    return array;
  });
}

}  // namespace vorlen::standin
