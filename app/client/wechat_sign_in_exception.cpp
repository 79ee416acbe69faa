#include "wechat_sign_in_exception.h"

namespace vorlen {

QString textForm(WechatSignInErrorCode code) {
  const char* name = "unknown";
  switch (code) {
    case WechatSignInErrorCode::authDenied:
      name = "authDenied";
      break;
    case WechatSignInErrorCode::authTimeout:
      name = "authTimeout";
      break;
    case WechatSignInErrorCode::backendFailed:
      name = "backendFailed";
      break;
    case WechatSignInErrorCode::noAuthCode:
      name = "noAuthCode";
      break;
    case WechatSignInErrorCode::notInstalled:
      name = "notInstalled";
      break;
    case WechatSignInErrorCode::sessionUpdateFailed:
      name = "sessionUpdateFailed";
      break;
    case WechatSignInErrorCode::unknown:
      name = "unknown";
      break;
    case WechatSignInErrorCode::userCancelled:
      name = "userCancelled";
      break;
  }
  return QStringLiteral("WechatSignInErrorCode.") + QLatin1String(name);
}

WechatSignInException::WechatSignInException(WechatSignInErrorCode code, QString message,
                                             std::optional<QString> cause, std::optional<QString> stackTrace)
    : ClientError(std::move(message)),
      code_(code),
      cause_(std::move(cause)),
      stackTrace_(std::move(stackTrace)) {}

QString WechatSignInException::toString() const {
  return QStringLiteral("WechatSignInException(code: %1, message: %2, cause: %3)")
      .arg(textForm(code_), message(), cause_.value_or(QStringLiteral("null")));
}

}  // namespace vorlen
