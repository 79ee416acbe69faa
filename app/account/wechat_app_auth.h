#pragma once
// The WeChat app's authorisation through its SDK bridge, for builds where the WeChat app runs on the
// same device. This desktop build has no SDK: its bridge reports WeChat as not installed, and the
// sign-in uses the QR flow. The client asks for one authorisation code at a time.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>

#include "frame/config/app_config.h"

namespace vorlen::account {

struct WechatAuthResponse {
  int errCode = 0;
  std::optional<QString> errStr;
  std::optional<QString> code;
  std::optional<QString> state;
};

// What the sign-in uses of the WeChat SDK.
class WechatSdkBridge : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool registerApp(const QString& appId, const std::optional<QString>& universalLink) = 0;
  virtual bool isWechatInstalled() = 0;
  virtual bool sendAuthRequest(const QString& scope, const QString& state) = 0;

 signals:
  void authResponse(const vorlen::account::WechatAuthResponse& response);
};

// The bridge of builds without the SDK: registration succeeds, WeChat is never installed.
class UnavailableWechatSdkBridge : public WechatSdkBridge {
 public:
  using WechatSdkBridge::WechatSdkBridge;
  bool registerApp(const QString&, const std::optional<QString>&) override { return true; }
  bool isWechatInstalled() override { return false; }
  bool sendAuthRequest(const QString&, const QString&) override { return false; }
};

class WechatAppAuthClient {
 public:
  static constexpr int kTimeoutMs = 20000;

  // The trimmed wechatAppId and wechatUniversalLink (none when empty) of the configuration.
  WechatAppAuthClient(WechatSdkBridge* bridge, const AppConfig& config, int timeoutMs = kTimeoutMs);

  const QString& appId() const { return appId_; }
  bool inProgress() const { return inProgress_; }

  // The trimmed authorisation code; throws WechatSignInException with the code of what went wrong.
  QCoro::Task<QString> requestAuthCode();

 private:
  WechatSdkBridge* bridge_;
  QString appId_;
  std::optional<QString> universalLink_;
  int timeoutMs_;
  bool registered_ = false;
  bool inProgress_ = false;
};

// 16 secure random bytes in URL-safe Base64 without padding.
QString newWechatAuthState();

}  // namespace vorlen::account
