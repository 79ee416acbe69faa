#include "account/wechat_app_auth.h"

#include <QRandomGenerator>
#include <QTimer>

#include "account/one_shot.h"
#include "wechat_sign_in_exception.h"

namespace vorlen::account {

namespace {

enum Outcome { answered = 1, timedOut, refused };

QString trimmedOrEmpty(const std::optional<QString>& text) {
  return text ? text->trimmed() : QString();
}

}  // namespace

QString newWechatAuthState() {
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator* random = QRandomGenerator::system();
  for (char& b : bytes) b = char(random->bounded(256));
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

WechatAppAuthClient::WechatAppAuthClient(WechatSdkBridge* bridge, const AppConfig& config, int timeoutMs)
    : bridge_(bridge), appId_(trimmedOrEmpty(config.wechatAppId)), timeoutMs_(timeoutMs) {
  const QString link = trimmedOrEmpty(config.wechatUniversalLink);
  if (!link.isEmpty()) universalLink_ = link;
}

QCoro::Task<QString> WechatAppAuthClient::requestAuthCode() {
  using Code = WechatSignInErrorCode;
  if (inProgress_) throw WechatSignInException(Code::unknown, QStringLiteral("已有微信授权进行中"));
  inProgress_ = true;
  // Cleared on every way out, the listener and timer go with the frame.
  struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
  } clear{inProgress_};
  if (!registered_) {
    if (appId_.isEmpty()) {
      throw WechatSignInException(Code::unknown, QStringLiteral("微信 AppID 为空，无法初始化微信 SDK"));
    }
    if (!bridge_->registerApp(appId_, universalLink_)) {
      throw WechatSignInException(Code::unknown,
                                  QStringLiteral("微信 SDK 注册失败，请检查 AppID 与 Universal Link 配置"));
    }
    registered_ = true;
  }
  if (!bridge_->isWechatInstalled())
    throw WechatSignInException(Code::notInstalled, QStringLiteral("未检测到微信客户端"));

  const QString state = newWechatAuthState();
  OneShot outcome;
  std::optional<WechatAuthResponse> response;
  QObject::connect(bridge_, &WechatSdkBridge::authResponse, &outcome,
                   [&outcome, &response, state](const WechatAuthResponse& r) {
                     if (r.state != state || outcome.isDone()) return;
                     response = r;
                     outcome.finish(answered);
                   });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &outcome, [&outcome] { outcome.finish(timedOut); });
  timer.start(timeoutMs_);
  if (!bridge_->sendAuthRequest(QStringLiteral("snsapi_userinfo"), state)) outcome.finish(refused);
  const int result = co_await outcome.wait();
  timer.stop();
  if (result == timedOut)
    throw WechatSignInException(Code::authTimeout, QStringLiteral("微信授权超时，请重试"));
  if (result == refused) {
    throw WechatSignInException(Code::unknown, QStringLiteral("无法发起微信授权，请确认配置是否正确"));
  }
  switch (response->errCode) {
    case 0:
      break;
    case -2:
      throw WechatSignInException(Code::userCancelled, QStringLiteral("用户取消了微信授权"));
    case -4:
      throw WechatSignInException(Code::authDenied, QStringLiteral("微信授权被拒绝"));
    case -6:
      throw WechatSignInException(Code::notInstalled, QStringLiteral("微信客户端不可用"));
    default:
      throw WechatSignInException(Code::unknown, QStringLiteral("微信授权失败: errCode=%1 errStr=%2")
                                                     .arg(response->errCode)
                                                     .arg(response->errStr.value_or(QString())));
  }
  const QString code = trimmedOrEmpty(response->code);
  if (code.isEmpty())
    throw WechatSignInException(Code::noAuthCode, QStringLiteral("微信授权成功但未返回 code"));
  co_return code;
}

}  // namespace vorlen::account
