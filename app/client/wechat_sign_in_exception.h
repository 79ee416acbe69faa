#pragma once
// The client-side failure of a WeChat sign-in. It never crosses the wire.
#include <QString>
#include <optional>

#include "client_errors.h"

namespace vorlen {

enum class WechatSignInErrorCode {
  authDenied,
  authTimeout,
  backendFailed,
  noAuthCode,
  notInstalled,
  sessionUpdateFailed,
  unknown,
  userCancelled,
};

// "WechatSignInErrorCode.userCancelled"
QString textForm(WechatSignInErrorCode code);

class WechatSignInException : public ClientError {
 public:
  WechatSignInException(WechatSignInErrorCode code, QString message,
                        std::optional<QString> cause = std::nullopt,
                        std::optional<QString> stackTrace = std::nullopt);

  WechatSignInErrorCode code() const { return code_; }
  // The cause's text form, when there is a cause.
  const std::optional<QString>& cause() const { return cause_; }
  const std::optional<QString>& stackTrace() const { return stackTrace_; }
  // "WechatSignInException(code: <code>, message: <message>, cause: <cause or null>)"
  QString toString() const override;

 private:
  WechatSignInErrorCode code_;
  std::optional<QString> cause_;
  std::optional<QString> stackTrace_;
};

}  // namespace vorlen
