#pragma once
// WeChat QR sign-in of the stand-in server: login sessions with their secret and expiry, the stream
// that reports the scan, one-time tickets and the account choice. There is no WeChat behind it: tests
// (or a person at the console) play the phone's part through scan(), confirm(), expire() and fail().
#include <QHash>
#include <QString>
#include <optional>

#include "records.h"
#include "runtime/timestamp.h"
#include "runtime/uuid.h"

namespace vorlen::standin {

class Server;

class WechatSignIn {
 public:
  // Registers wechatIdp on the server.
  explicit WechatSignIn(Server& server);

  Duration sessionLifetime = Duration::fromSeconds(300);

  // The secret of the newest login session, if any.
  std::optional<QString> lastSessionSecret() const { return lastSecret_; }
  int sessionsCreated() const { return created_; }
  // Whether the client listens to the newest session's stream now.
  bool listening() const;

  // The phone's side, on the newest session's stream; false when nobody listens.
  bool scan();
  // "success" with a fresh one-time ticket that signs in as this account.
  bool confirm(const Uuid& authUserId);
  // "accountChoice": the client asks, then finishWechatAccountChoice signs in as this account.
  bool offerAccountChoice(const Uuid& authUserId);
  bool expire(const std::optional<QString>& message = std::nullopt);
  bool fail(const std::optional<QString>& message = std::nullopt);
  bool push(const WechatWebLoginEvent& event);

  int ticketsConsumed() const { return consumed_; }
  // The enterExisting answers received, in order.
  const QList<bool>& choicesReceived() const { return choices_; }

 private:
  struct Session {
    Timestamp expiresAt;
    QHash<QString, Uuid> tickets;
  };

  Server& server_;
  QHash<QString, Session> sessions_;
  QHash<QString, Uuid> choices_by_id_;
  std::optional<QString> lastSecret_;
  int created_ = 0;
  int consumed_ = 0;
  QList<bool> choices_;
};

}  // namespace vorlen::standin
