#pragma once
// Whether a host names this machine: "localhost" or a loopback address. Plain http is safe only there.
#include <QHostAddress>
#include <QString>

namespace vorlen {

inline bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace vorlen
