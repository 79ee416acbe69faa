#pragma once
// The one value type for failures a user may hear about: a code, a technical text for the log, a
// Chinese text for the user, the converted cause and its stack trace. It is throwable; callers
// report a thrown AppError like any other error.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>

#include "frame/errors/app_error_code.h"
#include "frame/errors/error_sources.h"

namespace vorlen {
struct ServerException;
struct SmsAccountRequestException;
struct SmsLoginException;
struct SmsPasswordResetException;
struct SmsPhoneBindException;
}  // namespace vorlen

namespace vorlen::errors {

inline constexpr char kGenericUserMessage[] = "发生错误，请稍后重试";

class AppError : public std::exception {
 public:
  using Ptr = std::shared_ptr<const AppError>;

  AppErrorCode code() const { return code_; }
  const QString& message() const { return message_; }
  const QString& userMessage() const { return userMessage_; }
  std::exception_ptr cause() const { return cause_; }
  const std::optional<QString>& stackTrace() const { return stackTrace_; }
  const char* what() const noexcept override { return utf8_.constData(); }

  // The kind's type name, as the log line prints it.
  virtual const char* kindName() const noexcept = 0;
  virtual Ptr clone() const = 0;

  // Converts anything thrown; never throws. An AppError comes back unchanged.
  static Ptr from(std::exception_ptr error, std::optional<QString> stackTrace = std::nullopt);
  static Ptr fromPhoneBindException(const SmsPhoneBindException& e, std::optional<QString> stackTrace);
  static Ptr fromAccountRequestException(const SmsAccountRequestException& e,
                                         std::optional<QString> stackTrace);
  static Ptr fromPasswordResetException(const SmsPasswordResetException& e,
                                        std::optional<QString> stackTrace);
  static Ptr fromLoginException(const SmsLoginException& e, std::optional<QString> stackTrace);
  static Ptr fromServerException(const ServerException& e, std::optional<QString> stackTrace);
  static Ptr fromServerCallException(const ServerCallFailure& e, std::exception_ptr cause,
                                     std::optional<QString> stackTrace);
  static Ptr fromHttpClientException(const HttpClientException& e, std::optional<QString> stackTrace);
  static Ptr fromPlatformChannelException(const PlatformChannelException& e,
                                          std::optional<QString> stackTrace);

  // "[label] [AppError][code] Kind: message" (no label part when the label is empty).
  QString logLine(const QString& label) const;
  // Writes the log line, and the stack trace on its own lines after it.
  void log(const QString& label) const;
  // Logs, then shows the user text as a toast or a dialog in the context's window; nothing more
  // when the mode is silent or the context is absent or gone. Returns at once.
  void present(const QString& label, ErrorDisplayMode mode = ErrorDisplayMode::toast,
               const QPointer<QWidget>& context = nullptr) const;

 protected:
  AppError(AppErrorCode code, QString message, QString userMessage, std::exception_ptr cause,
           std::optional<QString> stackTrace);

 private:
  AppErrorCode code_;
  QString message_;
  QString userMessage_;
  std::exception_ptr cause_;
  std::optional<QString> stackTrace_;
  QByteArray utf8_;
};

// Converts and presents: the call that features use in their error handlers.
void reportAppError(std::exception_ptr error, std::optional<QString> stackTrace, const QString& label,
                    ErrorDisplayMode mode = ErrorDisplayMode::toast,
                    const QPointer<QWidget>& context = nullptr);

#define VORLEN_APP_ERROR_KIND(Name)                \
  const char* kindName() const noexcept override { \
    return #Name;                                  \
  }                                                \
  AppError::Ptr clone() const override {           \
    return std::make_shared<Name>(*this);          \
  }

// Failed server calls: api, badRequest, unauthorized, forbidden, notFound.
class ApiAppError : public AppError {
 public:
  ApiAppError(AppErrorCode code, QString message, QString userMessage, std::exception_ptr cause = nullptr,
              std::optional<QString> stackTrace = std::nullopt)
      : AppError(code, std::move(message), std::move(userMessage), std::move(cause), std::move(stackTrace)) {}
  VORLEN_APP_ERROR_KIND(ApiAppError)
};

class NetworkAppError : public AppError {
 public:
  NetworkAppError(QString message, QString userMessage, std::exception_ptr cause = nullptr,
                  std::optional<QString> stackTrace = std::nullopt)
      : AppError(AppErrorCode::network, std::move(message), std::move(userMessage), std::move(cause),
                 std::move(stackTrace)) {}
  VORLEN_APP_ERROR_KIND(NetworkAppError)
};

class UnknownAppError : public AppError {
 public:
  explicit UnknownAppError(QString message, QString userMessage = QString::fromUtf8(kGenericUserMessage),
                           std::exception_ptr cause = nullptr,
                           std::optional<QString> stackTrace = std::nullopt)
      : AppError(AppErrorCode::unknown, std::move(message), std::move(userMessage), std::move(cause),
                 std::move(stackTrace)) {}
  VORLEN_APP_ERROR_KIND(UnknownAppError)
};

// validation, invalidVerificationCode, phoneAlreadyBound, passwordRequired, invalidCredentials.
class ValidationAppError : public AppError {
 public:
  ValidationAppError(AppErrorCode code, QString message, QString userMessage,
                     std::exception_ptr cause = nullptr, std::optional<QString> stackTrace = std::nullopt)
      : AppError(code, std::move(message), std::move(userMessage), std::move(cause), std::move(stackTrace)) {}
  VORLEN_APP_ERROR_KIND(ValidationAppError)
};

class TooManyAttemptsAppError : public AppError {
 public:
  TooManyAttemptsAppError(QString message, QString userMessage, std::exception_ptr cause = nullptr,
                          std::optional<QString> stackTrace = std::nullopt)
      : AppError(AppErrorCode::tooManyAttempts, std::move(message), std::move(userMessage), std::move(cause),
                 std::move(stackTrace)) {}
  VORLEN_APP_ERROR_KIND(TooManyAttemptsAppError)
};

// Abstract: the concrete kinds belong to the features that run out of balance.
class InsufficientBalanceAppError : public AppError {
 public:
  // Points in hundredths.
  qint64 requiredPoints() const { return requiredPoints_; }

 protected:
  InsufficientBalanceAppError(qint64 requiredPoints, QString message, QString userMessage,
                              std::exception_ptr cause = nullptr,
                              std::optional<QString> stackTrace = std::nullopt)
      : AppError(AppErrorCode::insufficientBalance, std::move(message), std::move(userMessage),
                 std::move(cause), std::move(stackTrace)),
        requiredPoints_(requiredPoints) {}

 private:
  qint64 requiredPoints_;
};

// Abstract: the concrete kind belongs to media upload.
class MediaAppError : public AppError {
 protected:
  MediaAppError(QString message, QString userMessage, std::exception_ptr cause = nullptr,
                std::optional<QString> stackTrace = std::nullopt)
      : AppError(AppErrorCode::media, std::move(message), std::move(userMessage), std::move(cause),
                 std::move(stackTrace)) {}
};

}  // namespace vorlen::errors
