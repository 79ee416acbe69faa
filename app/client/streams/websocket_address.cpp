#include "websocket_address.h"

namespace vorlen {

QUrl websocketAddressFor(const QUrl& serverAddress) {
  QUrl url = serverAddress;
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("http")) url.setScheme(QStringLiteral("ws"));
  if (scheme == QLatin1String("https")) url.setScheme(QStringLiteral("wss"));
  url.setPath(QStringLiteral("/v1/websocket"));
  return url;
}

}  // namespace vorlen
