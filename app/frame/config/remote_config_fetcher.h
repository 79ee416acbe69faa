#pragma once
// The server's published copy of assets/config.json.
#include <qcoro/qcorotask.h>
#include <QString>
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

// Decodes an HTTP body by its content type: UTF-8 for application/json without a charset, the named
// charset otherwise, Latin-1 when none is named or it is unknown.
QString decodeHttpBody(const QByteArray& body, const QString& contentType);

}  // namespace vorlen
