// The complete mapping from error sources to codes and texts.
#include "frame/errors/app_error.h"
#include "records.h"

namespace vorlen::errors {

namespace {
const QString kInvalidCode = QStringLiteral("验证码或手机号无效");
const QString kTooMany = QStringLiteral("操作过于频繁，请稍后再试");
const QString kExpired = QStringLiteral("验证码已过期，请重新发送");
const QString kPolicy = QStringLiteral("密码不符合要求");
const QString kIdentityConflict = QStringLiteral("这个手机号对上了两个账号，这次先不登录。");
const QString kNetworkUser = QStringLiteral("网络连接出现问题，请检查网络后重试");
const QString kRequestFailedUser = QStringLiteral("请求失败，请稍后重试");
const QString kKeyStoreUser = QStringLiteral("本地安全存储失败，请重启应用后重试");

// One row of an SMS table: tooManyAttempts has its own kind, every other row is a validation error.
AppError::Ptr smsRow(AppErrorCode code, const QString& userMessage, QString message, std::exception_ptr cause,
                     std::optional<QString> stackTrace) {
  if (code == AppErrorCode::tooManyAttempts) {
    return std::make_shared<TooManyAttemptsAppError>(std::move(message), userMessage, cause,
                                                     std::move(stackTrace));
  }
  return std::make_shared<ValidationAppError>(code, std::move(message), userMessage, cause,
                                              std::move(stackTrace));
}

QString textOfUnknown(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// A record thrown as it is, or inside a decoded typed value.
template <class R>
std::optional<R> recordOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const R& record) {
    return record;
  } catch (const ProtocolValue& value) {
    if (const R* record = value.get<R>()) return *record;
  } catch (const CarriedRecord& carrier) {
    if (const R* record = carrier.carriedRecord().get<R>()) return *record;
  } catch (...) {
  }
  return std::nullopt;
}
}  // namespace

AppError::Ptr AppError::fromPhoneBindException(const SmsPhoneBindException& e,
                                               std::optional<QString> stackTrace) {
  using R = SmsPhoneBindExceptionReason;
  const auto cause = std::make_exception_ptr(e);
  const auto row = [&](AppErrorCode code, const QString& text) {
    return smsRow(code, text, e.toString(), cause, stackTrace);
  };
  switch (e.reason) {
    case R::invalid:
      return row(AppErrorCode::invalidVerificationCode, kInvalidCode);
    case R::tooManyAttempts:
      return row(AppErrorCode::tooManyAttempts, kTooMany);
    case R::expired:
      return row(AppErrorCode::validation, kExpired);
    case R::phoneAlreadyBound:
      return row(AppErrorCode::phoneAlreadyBound, QStringLiteral("手机号已被绑定"));
    case R::conflictStateChanged:
      return row(AppErrorCode::validation, QStringLiteral("账号状态已变化，请重新发送验证码"));
    case R::bindAndLoginDisabled:
      return row(AppErrorCode::validation, QStringLiteral("当前账号关系不支持“绑定并登录”"));
    case R::phoneIdentityConflict:
      return row(AppErrorCode::validation, kIdentityConflict);
    case R::unknown:
      break;
  }
  return row(AppErrorCode::validation, QStringLiteral("绑定失败，请稍后再试"));
}

AppError::Ptr AppError::fromAccountRequestException(const SmsAccountRequestException& e,
                                                    std::optional<QString> stackTrace) {
  using R = SmsAccountRequestExceptionReason;
  const auto cause = std::make_exception_ptr(e);
  const auto row = [&](AppErrorCode code, const QString& text) {
    return smsRow(code, text, e.toString(), cause, stackTrace);
  };
  switch (e.reason) {
    case R::expired:
      return row(AppErrorCode::validation, kExpired);
    case R::invalid:
      return row(AppErrorCode::validation, kInvalidCode);
    case R::policyViolation:
      return row(AppErrorCode::validation, kPolicy);
    case R::tooManyAttempts:
      return row(AppErrorCode::tooManyAttempts, kTooMany);
    case R::phoneIdentityConflict:
      return row(AppErrorCode::validation, kIdentityConflict);
    case R::unknown:
      break;
  }
  return row(AppErrorCode::validation, QStringLiteral("注册失败，请稍后再试"));
}

AppError::Ptr AppError::fromPasswordResetException(const SmsPasswordResetException& e,
                                                   std::optional<QString> stackTrace) {
  using R = SmsPasswordResetExceptionReason;
  const auto cause = std::make_exception_ptr(e);
  const auto row = [&](AppErrorCode code, const QString& text) {
    return smsRow(code, text, e.toString(), cause, stackTrace);
  };
  switch (e.reason) {
    case R::invalid:
      return row(AppErrorCode::invalidVerificationCode, kInvalidCode);
    case R::tooManyAttempts:
      return row(AppErrorCode::tooManyAttempts, kTooMany);
    case R::expired:
      return row(AppErrorCode::validation, kExpired);
    case R::policyViolation:
      return row(AppErrorCode::validation, kPolicy);
    case R::samePassword:
      return row(AppErrorCode::validation, QStringLiteral("新密码不能与旧密码相同"));
    case R::phoneIdentityConflict:
      return row(AppErrorCode::validation, kIdentityConflict);
    case R::unknown:
      break;
  }
  return row(AppErrorCode::validation, QStringLiteral("重置密码失败，请稍后再试"));
}

AppError::Ptr AppError::fromLoginException(const SmsLoginException& e, std::optional<QString> stackTrace) {
  using R = SmsLoginExceptionReason;
  const auto cause = std::make_exception_ptr(e);
  const auto row = [&](AppErrorCode code, const QString& text) {
    return smsRow(code, text, e.toString(), cause, stackTrace);
  };
  switch (e.reason) {
    case R::invalid:
      return row(AppErrorCode::invalidVerificationCode, kInvalidCode);
    case R::tooManyAttempts:
      return row(AppErrorCode::tooManyAttempts, kTooMany);
    case R::expired:
      return row(AppErrorCode::validation, kExpired);
    case R::passwordRequired:
      return row(AppErrorCode::passwordRequired, QStringLiteral("请设置短信密码后继续"));
    case R::policyViolation:
      return row(AppErrorCode::validation, kPolicy);
    case R::phoneIdentityConflict:
      return row(AppErrorCode::validation, kIdentityConflict);
    case R::unknown:
      break;
  }
  return row(AppErrorCode::validation, QStringLiteral("登录失败，请稍后再试"));
}

AppError::Ptr AppError::fromServerException(const ServerException& e, std::optional<QString> stackTrace) {
  return std::make_shared<ApiAppError>(AppErrorCode::api, e.message, e.message, std::make_exception_ptr(e),
                                       std::move(stackTrace));
}

AppError::Ptr AppError::fromServerCallException(const ServerCallFailure& e, std::exception_ptr cause,
                                                std::optional<QString> stackTrace) {
  const QString message = e.callMessage();
  if (e.statusCode() == -1) {
    return std::make_shared<NetworkAppError>(message, kNetworkUser, cause, std::move(stackTrace));
  }
  const auto api = [&](AppErrorCode code, const QString& text) {
    return std::make_shared<ApiAppError>(code, message, text, cause, stackTrace);
  };
  switch (e.callKind()) {
    case ServerCallKind::badRequest:
      return api(AppErrorCode::badRequest, QStringLiteral("请求参数有误，请检查后重试"));
    case ServerCallKind::unauthorized:
      return api(AppErrorCode::unauthorized, QStringLiteral("登录状态已过期，请重新登录"));
    case ServerCallKind::forbidden:
      return api(AppErrorCode::forbidden, QStringLiteral("无权限执行该操作"));
    case ServerCallKind::notFound:
      return api(AppErrorCode::notFound, QStringLiteral("目标数据不存在或已被删除"));
    case ServerCallKind::internalError:
    case ServerCallKind::base:
      break;
  }
  return api(AppErrorCode::api, kRequestFailedUser);
}

AppError::Ptr AppError::fromHttpClientException(const HttpClientException& e,
                                                std::optional<QString> stackTrace) {
  const auto cause = std::make_exception_ptr(e);
  switch (e.kind()) {
    case HttpFailureKind::connectionError:
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::receiveTimeout:
    case HttpFailureKind::sendTimeout:
      return std::make_shared<NetworkAppError>(e.message().value_or(QStringLiteral("网络连接失败")),
                                               kNetworkUser, cause, std::move(stackTrace));
    case HttpFailureKind::badResponse:
    case HttpFailureKind::cancelled:
    case HttpFailureKind::badCertificate:
    case HttpFailureKind::unknown:
      break;
  }
  return std::make_shared<ApiAppError>(AppErrorCode::api, e.message().value_or(QStringLiteral("请求失败")),
                                       kRequestFailedUser, cause, std::move(stackTrace));
}

AppError::Ptr AppError::fromPlatformChannelException(const PlatformChannelException& e,
                                                     std::optional<QString> stackTrace) {
  const QString text = e.message().value_or(e.toString());
  const QString message =
      QStringLiteral("PlatformChannelException(") + e.code() + QStringLiteral("): ") + text;
  const QString probe = (e.code() + QLatin1Char(' ') + text).toLower();
  QString userMessage;
  if (probe.contains(QStringLiteral("security")) || probe.contains(QStringLiteral("keychain")) ||
      probe.contains(QStringLiteral("-34018")) || probe.contains(QStringLiteral("entitlement"))) {
    userMessage = kKeyStoreUser;
  } else if (e.message() && !e.message()->trimmed().isEmpty()) {
    // The host's own message; the full text form (code, details, native stack) is for the log only.
    userMessage = *e.message();
  } else {
    userMessage = QString::fromUtf8(kGenericUserMessage);
  }
  return std::make_shared<UnknownAppError>(message, userMessage, std::make_exception_ptr(e),
                                           std::move(stackTrace));
}

AppError::Ptr AppError::from(std::exception_ptr error, std::optional<QString> stackTrace) {
  try {
    if (!error) return std::make_shared<UnknownAppError>(QStringLiteral("null"));
    try {
      std::rethrow_exception(error);
    } catch (const AppError& e) {
      return e.clone();
    } catch (const ServerCallFailure& e) {
      return fromServerCallException(e, error, std::move(stackTrace));
    } catch (const HttpClientException& e) {
      return fromHttpClientException(e, std::move(stackTrace));
    } catch (const PlatformChannelException& e) {
      return fromPlatformChannelException(e, std::move(stackTrace));
    } catch (const KeyStoreFailure&) {
      return std::make_shared<UnknownAppError>(QStringLiteral("KeyStoreFailure: ") + textOfUnknown(error),
                                               kKeyStoreUser, error, std::move(stackTrace));
    } catch (...) {
    }
    if (const auto e = recordOf<SmsPhoneBindException>(error)) return fromPhoneBindException(*e, stackTrace);
    if (const auto e = recordOf<SmsPasswordResetException>(error))
      return fromPasswordResetException(*e, stackTrace);
    if (const auto e = recordOf<SmsLoginException>(error)) return fromLoginException(*e, stackTrace);
    if (const auto e = recordOf<SmsAccountRequestException>(error)) {
      return fromAccountRequestException(*e, stackTrace);
    }
    if (const auto e = recordOf<ServerException>(error)) return fromServerException(*e, stackTrace);
    return std::make_shared<UnknownAppError>(textOfUnknown(error), QString::fromUtf8(kGenericUserMessage),
                                             error, std::move(stackTrace));
  } catch (...) {
    // Converting must never fail the report.
    return std::make_shared<UnknownAppError>(QStringLiteral("Unknown error"));
  }
}

}  // namespace vorlen::errors
