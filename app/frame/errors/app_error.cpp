#include "frame/errors/app_error.h"

#include <QtDebug>

namespace vorlen::errors {

QString codeName(AppErrorCode code) {
  switch (code) {
    case AppErrorCode::api:
      return QStringLiteral("api");
    case AppErrorCode::badRequest:
      return QStringLiteral("badRequest");
    case AppErrorCode::forbidden:
      return QStringLiteral("forbidden");
    case AppErrorCode::insufficientBalance:
      return QStringLiteral("insufficientBalance");
    case AppErrorCode::invalidCredentials:
      return QStringLiteral("invalidCredentials");
    case AppErrorCode::invalidVerificationCode:
      return QStringLiteral("invalidVerificationCode");
    case AppErrorCode::media:
      return QStringLiteral("media");
    case AppErrorCode::network:
      return QStringLiteral("network");
    case AppErrorCode::notFound:
      return QStringLiteral("notFound");
    case AppErrorCode::passwordRequired:
      return QStringLiteral("passwordRequired");
    case AppErrorCode::phoneAlreadyBound:
      return QStringLiteral("phoneAlreadyBound");
    case AppErrorCode::tooManyAttempts:
      return QStringLiteral("tooManyAttempts");
    case AppErrorCode::unauthorized:
      return QStringLiteral("unauthorized");
    case AppErrorCode::unknown:
      return QStringLiteral("unknown");
    case AppErrorCode::validation:
      return QStringLiteral("validation");
  }
  return QStringLiteral("unknown");
}

QString textForm(AppErrorCode code) {
  return QStringLiteral("AppErrorCode.") + codeName(code);
}

QString textForm(ErrorDisplayMode mode) {
  switch (mode) {
    case ErrorDisplayMode::toast:
      return QStringLiteral("ErrorDisplayMode.toast");
    case ErrorDisplayMode::dialog:
      return QStringLiteral("ErrorDisplayMode.dialog");
    case ErrorDisplayMode::silent:
      return QStringLiteral("ErrorDisplayMode.silent");
  }
  return QStringLiteral("ErrorDisplayMode.silent");
}

AppError::AppError(AppErrorCode code, QString message, QString userMessage, std::exception_ptr cause,
                   std::optional<QString> stackTrace)
    : code_(code),
      message_(std::move(message)),
      userMessage_(std::move(userMessage)),
      cause_(std::move(cause)),
      stackTrace_(std::move(stackTrace)),
      utf8_(message_.toUtf8()) {}

QString AppError::logLine(const QString& label) const {
  QString line;
  if (!label.isEmpty()) line += QLatin1Char('[') + label + QStringLiteral("] ");
  line += QStringLiteral("[AppError][") + codeName(code_) + QStringLiteral("] ");
  line += QString::fromLatin1(kindName()) + QStringLiteral(": ") + message_;
  return line;
}

void AppError::log(const QString& label) const {
  qDebug().noquote() << logLine(label);
  if (stackTrace_) qDebug().noquote() << *stackTrace_;
}

void reportAppError(std::exception_ptr error, std::optional<QString> stackTrace, const QString& label,
                    ErrorDisplayMode mode, const QPointer<QWidget>& context) {
  AppError::from(std::move(error), std::move(stackTrace))->present(label, mode, context);
}

}  // namespace vorlen::errors
