/*
 * Builds the client side in memory around one listening server: a key store, a session, an HTTP
 * client, a stream client, and a container whose overrides point at them. HTTP calls and the
 * stream both take their authorization from the one session, so storing an issued session there
 * signs in both. Members are declared in dependency order; the container comes last and is
 * destroyed first, while the objects its overrides point to still exist.
 */
#pragma once
// A signed-in run against the stand-in server and its stream socket, with a root container wired to it.
#include <QHash>
#include <memory>

#include "../../frame_core/run_task.h"
#include "client/api_client.h"
#include "client/endpoints.h"
#include "client/jwt_key_provider.h"
#include "client/session_manager.h"
#include "frame/app_state/app_sources.h"
#include "method_stream_client.h"
#include "stand_in_server.h"
#include "stand_in_social.h"
#include "stand_in_stream_server.h"
#include "stream_auth_provider.h"

namespace vorlen::test {

class MemorySecureStore : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    // QHash::value gives an empty string for a missing key, so absence is checked first to keep it
    // distinct from a stored empty value.
    if (!values_.contains(key)) co_return std::nullopt;
    co_return values_.value(key);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    values_.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    values_.remove(key);
    co_return;
  }

 private:
  QHash<QString, QString> values_;
};

class SessionStreamAuth : public StreamAuthProvider {
 public:
  // Borrows the session, which has to outlive this object.
  explicit SessionStreamAuth(SessionManager* session) : session_(session) {}
  QCoro::Task<QString> authorizationValue() override {
    const auto value = co_await session_->authorizationValue();
    // Having no authorization becomes an empty string, not a failure.
    co_return value.value_or(QString());
  }
  QCoro::Task<bool> refreshAfterRefusal() override { co_return false; }

 private:
  SessionManager* session_;
};

// One id serves as user, auth user and author below, and tests use it to mark records as the
// signed-in author's own.
inline const Uuid kMe = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");

struct SignedInWorld {
  standin::Server server;
  // The server's own stream socket, on the port of its calls.
  StandInStreamServer& streams = server.streams();
  MemorySecureStore secure;
  SessionStore store{&secure};
  SessionManager session{&store};
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<SessionStreamAuth> streamAuth;
  std::unique_ptr<MethodStreamClient> streamClient;
  std::unique_ptr<state::StateContainer> container;

  explicit SignedInWorld(bool signedIn = true) {
    server.setLogging(false);
    if (!server.listen()) qFatal("stand-in did not listen");
    client = std::make_unique<ApiClient>(server.url());
    // The strategy keeps this world's address and a pointer into the client's endpoints, so the
    // client is created first and the world must stay in place.
    session.addStrategy(QStringLiteral("jwt"),
                        std::make_unique<JwtKeyProvider>([this] { return session.signedInUser(); },
                                                         [this](AuthSuccess renewed) -> QCoro::Task<void> {
                                                           co_await session.updateSignedInUser(renewed);
                                                         },
                                                         &client->endpoints().jwtRefresh));
    client->setAuthKeyProvider(&session);
    streamAuth = std::make_unique<SessionStreamAuth>(&session);
    streamClient = std::make_unique<MethodStreamClient>(QUrl(server.url()), streamAuth.get());
    if (signedIn) runTask(session.updateSignedInUser(server.auth().issueSession(kMe)));
    User me;
    me.id = kMe;
    me.authUserId = kMe;
    me.authorId = kMe;
    makeContainer(signedIn ? std::optional<User>(me) : std::nullopt);
  }

  // The new container is built before the old one is destroyed; references and notifiers taken
  // from the old one are invalid afterwards.
  void makeContainer(std::optional<User> user, std::vector<state::Override> more = {}) {
    more.push_back(
        app_state::serverAccessProvider.overrideWithValue({client.get(), &session, streamClient.get()}));
    // The user arrives as settled data, so nullopt reads as signed out and not as still loading.
    more.push_back(app_state::userRecordSourceProvider.overrideWithValue(
        state::AsyncValue<std::optional<User>>::data(std::move(user))));
    container = std::make_unique<state::StateContainer>(std::move(more));
  }

  standin::SocialData& social() { return standin::socialDataOf(server); }
};

}  // namespace vorlen::test
