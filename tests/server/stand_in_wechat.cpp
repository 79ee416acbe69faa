/*
 * Plays the server's half of a QR sign-in, with the phone's half driven by test calls. Creating a
 * session makes a secret; the client subscribes to a stream with that secret, and the phone calls
 * send their events there through push(). An event can carry a ticket or a choice id, which the
 * client hands back in a further call to get an auth session. The phone calls address the newest
 * session, so creating another one redirects them.
 */
#include "stand_in_wechat.h"

#include <QRandomGenerator>
#include <QUrlQuery>

#include "stand_in_server.h"
#include "stand_in_stream_server.h"

namespace vorlen::standin {

namespace {

// bounded(26) excludes its upper limit, giving 0 to 25 and so letters a to z: "ws-" yields 3 + 24
// = 27 characters.
QString randomToken(const char* prefix) {
  QString out = QLatin1String(prefix);
  for (int i = 0; i < 24; ++i) out += QChar(u'a' + QRandomGenerator::global()->bounded(26));
  return out;
}

// A missing argument is deserialized from a default Json, so T's own deserialization decides
// whether absence is an error or an empty value.
template <class T>
T arg(const Call& call, const char* name) {
  static const Json kAbsent;
  const auto it = call.args.find(name);
  return Protocol::deserialize<T>(it == call.args.end() ? kAbsent : *it);
}

Failure refused(const QString& message) {
  return Failure::record(400,
                         ServerException{.message = message, .errorType = ErrorType::InvalidOperationError});
}

}  // namespace

// The handlers capture this, so the object has to live for as long as the server can dispatch
// calls to them.
WechatSignIn::WechatSignIn(Server& server) : server_(server) {
  const QString idp = QStringLiteral("wechatIdp");
  server.on(
      idp, QStringLiteral("createWechatWebLoginSession"),
      [this](const Call&) {
        const QString secret = randomToken("ws-");
        const QString state = randomToken("st-");
        const Timestamp expiresAt = Timestamp::now() + sessionLifetime;
        sessions_.insert(secret, Session{.expiresAt = expiresAt, .tickets = {}});
        lastSecret_ = secret;
        ++created_;
        QUrl page(server_.url() + QStringLiteral("wechat/qrconnect"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("state"), state);
        page.setQuery(query);
        return WechatWebLoginSessionInit{
            .state = state, .sessionSecret = secret, .qrConnectUrl = page.toString(), .expiresAt = expiresAt}
            .toJson();
      },
      Access::open);
  server.on(
      idp, QStringLiteral("consumeWechatWebLoginTicket"),
      [this](const Call& call) {
        // The session must still be running, but its exact expiry moment counts as valid. Tickets
        // are looked up inside the session, so a ticket presented with another session's secret is
        // refused.
        const auto it = sessions_.find(arg<QString>(call, "sessionSecret"));
        if (it == sessions_.end() || it->expiresAt < Timestamp::now())
          throw refused(QStringLiteral("登录会话已过期"));
        const QString ticket = arg<QString>(call, "ticketId");
        const auto user = it->tickets.find(ticket);
        if (user == it->tickets.end()) throw refused(QStringLiteral("登录票据无效"));
        // Copied before the erase, which invalidates the iterator.
        const Uuid authUserId = *user;
        it->tickets.erase(user);  // one use only
        ++consumed_;
        return server_.auth().issueSession(authUserId).toJson();
      },
      Access::open);
  server.on(
      idp, QStringLiteral("finishWechatAccountChoice"),
      [this](const Call& call) {
        const QString choiceId = arg<QString>(call, "choiceId");
        const bool enter = arg<bool>(call, "enterExisting");
        // Recorded before the lookup, so answers to unknown choice ids show up in
        // choicesReceived() too.
        choices_.append(enter);
        const auto it = choices_by_id_.find(choiceId);
        if (it == choices_by_id_.end()) return WechatCodeLoginResult{}.toJson();
        const Uuid authUserId = *it;
        // Erased before the answer is examined: declining uses up the choice as well, and a
        // repeated call gets the empty result above.
        choices_by_id_.erase(it);
        if (!enter) return WechatCodeLoginResult{.declined = true}.toJson();
        return WechatCodeLoginResult{.authSuccess = server_.auth().issueSession(authUserId)}.toJson();
      },
      Access::open);
}

bool WechatSignIn::listening() const {
  if (!lastSecret_) return false;
  for (const auto& s : server_.streams().openStreams()) {
    if (s.method == u"subscribeWechatWebLogin" &&
        s.arguments.value("sessionSecret", "") == toStdString(*lastSecret_))
      return true;
  }
  return false;
}

// Sends to the first open stream that carries the newest secret and stops there, so a second
// subscriber with the same secret gets nothing.
bool WechatSignIn::push(const WechatWebLoginEvent& event) {
  if (!lastSecret_) return false;
  for (const auto& s : server_.streams().openStreams()) {
    if (s.method == u"subscribeWechatWebLogin" &&
        s.arguments.value("sessionSecret", "") == toStdString(*lastSecret_)) {
      return server_.streams().pushItem(s.cid, Protocol::box(event));
    }
  }
  return false;
}

bool WechatSignIn::scan() {
  return push(WechatWebLoginEvent{.status = QStringLiteral("scanned")});
}

bool WechatSignIn::confirm(const Uuid& authUserId) {
  if (!lastSecret_) return false;
  const QString ticket = randomToken("tk-");
  // Stored before the push, so a client that reacts to the event at once finds its ticket. It
  // stays stored even when nobody listens and the result is false.
  sessions_[*lastSecret_].tickets.insert(ticket, authUserId);
  return push(WechatWebLoginEvent{.status = QStringLiteral("success"), .ticketId = ticket});
}

bool WechatSignIn::offerAccountChoice(const Uuid& authUserId) {
  const QString choiceId = randomToken("ch-");
  choices_by_id_.insert(choiceId, authUserId);
  return push(WechatWebLoginEvent{.status = QStringLiteral("accountChoice"), .choiceId = choiceId});
}

// Sends the event without touching the session's expiresAt; the time check on tickets depends on
// sessionLifetime alone.
bool WechatSignIn::expire(const std::optional<QString>& message) {
  return push(WechatWebLoginEvent{.status = QStringLiteral("expired"), .message = message});
}

bool WechatSignIn::fail(const std::optional<QString>& message) {
  return push(WechatWebLoginEvent{.status = QStringLiteral("failed"), .message = message});
}

}  // namespace vorlen::standin
