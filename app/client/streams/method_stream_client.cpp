/*
 * Hands streaming calls to one shared connection, which is built on the first call and then kept.
 * The socket address is worked out once, in the constructor.
 */
#include "method_stream_client.h"

#include "websocket_address.h"

namespace vorlen {

MethodStreamClient::MethodStreamClient(QUrl serverAddress, StreamAuthProvider* auth,
                                       MethodStreamConnection::Limits limits)
    : websocketAddress_(websocketAddressFor(serverAddress)), auth_(auth), limits_(limits) {}

MethodStreamClient::~MethodStreamClient() = default;

MethodStreamConnection& MethodStreamClient::connection() {
  if (!connection_) connection_ = std::make_unique<MethodStreamConnection>(websocketAddress_, limits_);
  return *connection_;
}

std::unique_ptr<MethodStream> MethodStreamClient::callStreamingEndpoint(const QString& endpoint,
                                                                        const QString& method, Json arguments,
                                                                        bool authenticated) {
  // A null auth makes the connection send no authorization value and skip the retry after a
  // refused open, so signed-out calls take the same path.
  return connection().openStream({.endpoint = endpoint,
                                  .method = method,
                                  .arguments = std::move(arguments),
                                  .auth = authenticated ? auth_ : nullptr,
                                  .mapOpenFailure = mapper_});
}

}  // namespace vorlen
