#pragma once
// The client's entry to streaming endpoint methods: one connection, created on first use.
#include <QUrl>
#include <memory>

#include "method_stream_connection.h"

namespace vorlen {

class MethodStreamClient {
 public:
  // serverAddress is the address of the server calls; the socket address is derived from it.
  // auth may be null (nobody ever signed in); it must outlive the client.
  explicit MethodStreamClient(QUrl serverAddress, StreamAuthProvider* auth = nullptr,
                              MethodStreamConnection::Limits limits = {});
  ~MethodStreamClient();

  // Installed by the owner of the call failures: a refused open (openRefused) becomes the call
  // failure of its status, as for a server call.
  void setOpenFailureMapper(MethodStreamConnection::OpenFailureMapper mapper) { mapper_ = std::move(mapper); }

  // Opens endpoint.method with its arguments (in wire form) and returns the stream at once.
  // Authenticated streams carry the session's authorization value and retry once after a refresh.
  std::unique_ptr<MethodStream> callStreamingEndpoint(const QString& endpoint, const QString& method,
                                                      Json arguments, bool authenticated = true);

  const QUrl& websocketAddress() const { return websocketAddress_; }
  MethodStreamConnection& connection();

 private:
  QUrl websocketAddress_;
  StreamAuthProvider* auth_;
  MethodStreamConnection::Limits limits_;
  MethodStreamConnection::OpenFailureMapper mapper_;
  std::unique_ptr<MethodStreamConnection> connection_;
};

}  // namespace vorlen
