#pragma once
// Whether the machine can reach the network, as the platform reports it. Without a reachability
// backend the client counts as online, so that calls are still tried and fail on their own.
#include <QObject>

namespace vorlen {

class ConnectivityMonitor : public QObject {
  Q_OBJECT
 public:
  explicit ConnectivityMonitor(QObject* parent = nullptr) : QObject(parent) {}
  virtual bool isOnline() const = 0;

 signals:
  void onlineChanged(bool online);
};

// Over QNetworkInformation (NetworkManager on Linux).
class PlatformConnectivityMonitor : public ConnectivityMonitor {
  Q_OBJECT
 public:
  explicit PlatformConnectivityMonitor(QObject* parent = nullptr);
  bool isOnline() const override { return online_; }
  // Whether a platform backend answers; false means isOnline() is always true.
  bool hasBackend() const { return backend_; }

 private:
  bool backend_ = false;
  bool online_ = true;
};

}  // namespace vorlen
