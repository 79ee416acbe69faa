#pragma once
// The stand-in's own-account endpoints: the profile behind each signed-in user (name, e-mail, picture),
// renaming under a small moderation rule, destroying the account, and the account's vouchers and invite
// binding window, which tests change in place (find them with accountDataOf).
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::standin {

class Server;

class AccountData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Names that contain one of these (letter case ignored) are refused with kRefusedNameMessage.
  QStringList blockedWords{QStringLiteral("违规")};
  static inline const QString kRefusedNameMessage = QStringLiteral("用户名包含违规内容，请修改后重试");

  // The stored profile, or a new one with a generated name for an account not seen before.
  AuthUserProfile profileOf(const Uuid& authUserId);
  void setProfile(AuthUserProfile profile) {
    profiles_.insert(profile.authUserId.text(), std::move(profile));
  }
  bool isDeleted(const Uuid& authUserId) const { return deleted_.contains(authUserId.text()); }

  // Every account's vouchers and invite binding window alike.
  std::vector<AccountBenefitVoucher> vouchers;
  InviteBindStatusResult inviteBindStatus{.alreadyBound = false, .canBind = false};

 private:
  friend void registerAccountEndpoints(Server& server);
  QHash<QString, AuthUserProfile> profiles_;
  QSet<QString> deleted_;
};

// Registers the handlers and the data object (a child of the server).
void registerAccountEndpoints(Server& server);
AccountData& accountDataOf(Server& server);

}  // namespace vorlen::standin
