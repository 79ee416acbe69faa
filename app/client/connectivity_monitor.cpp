/*
 * Answers online or offline from QNetworkInformation: the first query or connection to
 * onlineChanged runs watch(), which reads the current state and then follows the backend's
 * changes.
 */
#include "connectivity_monitor.h"

#include <QMetaMethod>
#include <QNetworkInformation>

namespace vorlen {

namespace {
// Unknown counts as reachable too.
bool reachable(QNetworkInformation::Reachability r) {
  // Local or site reach is enough: the stand-in server and intranet servers are reached that way.
  return r != QNetworkInformation::Reachability::Disconnected;
}
}  // namespace

void PlatformConnectivityMonitor::connectNotify(const QMetaMethod& signal) {
  if (signal == QMetaMethod::fromSignal(&ConnectivityMonitor::onlineChanged)) watch();
}

void PlatformConnectivityMonitor::watch() const {
  if (watched_) return;
  // Set before loading, so a failed load is not retried and the defaults stay.
  watched_ = true;
  if (!QNetworkInformation::instance()) {
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  }
  QNetworkInformation* info = QNetworkInformation::instance();
  if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return;
  backend_ = true;
  online_ = reachable(info->reachability());
  auto* self = const_cast<PlatformConnectivityMonitor*>(this);
  // With self as context, the connection ends when the monitor is destroyed.
  connect(info, &QNetworkInformation::reachabilityChanged, self, [self](QNetworkInformation::Reachability r) {
    const bool online = reachable(r);
    // A move from Local to Online leaves the answer true, so nothing is emitted.
    if (online == self->online_) return;
    self->online_ = online;
    emit self->onlineChanged(online);
  });
}

}  // namespace vorlen
