/*
 * Builds the parts of a server connection and ties them together with raw pointers and callbacks,
 * in an order where each constructor finds what it needs.
 */
#include "server_connection.h"

#include "endpoints.h"

namespace vorlen {

std::unique_ptr<ServerConnection> ServerConnection::create(const QString& serverAddress,
                                                           std::unique_ptr<SecureStore> secureStore,
                                                           ApiClientLimits limits, PlainHttpPolicy policy) {
  std::unique_ptr<ServerConnection> c(new ServerConnection());
  // The callbacks keep this raw pointer. It stays valid when the unique_ptr is returned, since the
  // object itself does not move.
  ServerConnection* self = c.get();
  c->secure_ = std::move(secureStore);
  c->store_ = std::make_unique<SessionStore>(c->secure_.get());
  c->session_ = std::make_unique<SessionManager>(c->store_.get());
  // None of these callbacks runs before create() returns.
  auto jwt = std::make_unique<CrossTabJwtAuthKeyProvider>(
      [self] { return self->session_->signedInUser(); },
      [self](AuthSuccess renewed) { return self->session_->updateSignedInUser(std::move(renewed)); },
      [self] { return &self->client_->endpointOfKind<EndpointJwtRefresh>(); },
      [self] { return self->session_->restore(); }, [self] { return self->expiry_->handle(); });
  // Kept before ownership passes to the session manager; jwtProvider() relies on it.
  c->jwt_ = jwt.get();
  c->session_->addStrategy(QStringLiteral("jwt"), std::move(jwt));
  c->client_ = std::make_unique<ApiClient>(serverAddress, limits, policy);
  c->client_->attachSessionManager(c->session_.get());
  c->expiry_ = std::make_unique<SessionExpiryHandler>(c->session_.get());
  return c;
}

ServerConnection::~ServerConnection() {
  // client_ is null if its constructor threw inside create(). Members are then destroyed in
  // reverse order, the client before the session it pointed to.
  if (client_) client_->attachSessionManager(nullptr);
}

}  // namespace vorlen
