#include "connectivity_monitor.h"

#include <QNetworkInformation>

namespace vorlen {

namespace {
bool reachable(QNetworkInformation::Reachability r) {
  // Local or site reach is enough: the stand-in server and intranet servers are reached that way.
  return r != QNetworkInformation::Reachability::Disconnected;
}
}  // namespace

PlatformConnectivityMonitor::PlatformConnectivityMonitor(QObject* parent) : ConnectivityMonitor(parent) {
  if (!QNetworkInformation::instance()) {
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  }
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return;
  backend_ = true;
  online_ = reachable(info->reachability());
  connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability r) {
    const bool online = reachable(r);
    if (online == online_) return;
    online_ = online;
    emit onlineChanged(online_);
  });
}

}  // namespace vorlen
