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

// Over QNetworkInformation (NetworkManager on Linux). The backend is loaded when first asked or listened
// to: it brings D-Bus and GIO in, which no start should wait for.
class PlatformConnectivityMonitor : public ConnectivityMonitor {
  Q_OBJECT
 public:
  explicit PlatformConnectivityMonitor(QObject* parent = nullptr) : ConnectivityMonitor(parent) {}
  bool isOnline() const override {
    watch();
    return online_;
  }
  // Whether a platform backend answers; false means isOnline() is always true.
  bool hasBackend() const {
    watch();
    return backend_;
  }

 protected:
  void connectNotify(const QMetaMethod& signal) override;

 private:
  void watch() const;

  mutable bool watched_ = false;
  mutable bool backend_ = false;
  mutable bool online_ = true;
};

}  // namespace vorlen
