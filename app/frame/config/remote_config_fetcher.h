#pragma once
// The server's published copy of assets/config.json.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include "runtime/json.h"

class QNetworkAccessManager;

namespace vorlen {

class RemoteConfigFetcher {
 public:
  virtual ~RemoteConfigFetcher() = default;
  // The remote JSON object for the server at apiUrl (as written), or none; never throws.
  virtual QCoro::Task<std::optional<Json>> fetch(std::optional<QString> apiUrl) = 0;
};

// Path of the published copy on the server.
inline constexpr const char* kRemoteConfigPath = "/app/assets/assets/config.json";

class HttpRemoteConfigFetcher : public RemoteConfigFetcher {
 public:
  static constexpr std::chrono::milliseconds kDefaultLimit{2000};

  // The whole answer must arrive within the limit.
  explicit HttpRemoteConfigFetcher(QNetworkAccessManager* network,
                                   std::chrono::milliseconds limit = kDefaultLimit);
  QCoro::Task<std::optional<Json>> fetch(std::optional<QString> apiUrl) override;

 private:
  QNetworkAccessManager* network_;
  std::chrono::milliseconds limit_;
};

// The address of the published copy for the server at apiUrl: its scheme, host and port with the copy's
// path. None for an address that does not parse or has no host, and for plain http to a host other than
// this machine (the copy can change the run's settings, so it comes over https).
std::optional<QUrl> remoteConfigAddress(const QString& apiUrl);

// Whether two server addresses share scheme, host and port (the port a scheme implies counts).
bool sameOrigin(const QString& a, const QString& b);

// Decodes an HTTP body by its content type: UTF-8 for application/json without a charset, the named
// charset otherwise, Latin-1 when none is named or it is unknown.
QString decodeHttpBody(const QByteArray& body, const QString& contentType);

}  // namespace vorlen
