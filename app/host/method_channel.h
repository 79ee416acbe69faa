#pragma once
// Named method channels between the application and its host program: the host installs a handler per
// channel, the application calls methods on it. Values are JSON, so no codec is needed in process.
#include <QHash>
#include <QString>
#include <functional>
#include <stdexcept>

#include "host/app_export.h"
#include "runtime/json.h"

namespace vorlen {

struct MethodCall {
  QString method;
  Json arguments;
};

// A handler's answer: a value, an error with a code, or "not implemented".
struct MethodResult {
  enum class Kind { kSuccess, kError, kNotImplemented };
  Kind kind = Kind::kNotImplemented;
  Json value;
  QString errorCode;
  QString errorMessage;

  static MethodResult success(Json value) { return {Kind::kSuccess, std::move(value), {}, {}}; }
  static MethodResult error(QString code, QString message) { return {Kind::kError, {}, code, message}; }
  static MethodResult notImplemented() { return {}; }
};

// No handler is installed for the channel.
class MissingPluginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The handler does not know the method.
class MethodNotImplementedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The handler answered with an error.
class PlatformCallError : public std::runtime_error {
 public:
  PlatformCallError(QString code, QString message)
      : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()), code_(std::move(code)) {}
  const QString& code() const { return code_; }

 private:
  QString code_;
};

class VORLEN_APP_EXPORT MethodChannels {
 public:
  using Handler = std::function<MethodResult(const MethodCall&)>;

  // The channels of this process.
  static MethodChannels& instance();

  void setHandler(const QString& channel, Handler handler);
  bool hasHandler(const QString& channel) const;
  // The handler's answer for the call as it comes back to the caller (without the throwing).
  MethodResult answer(const QString& channel, const MethodCall& call) const;
  // The success value; throws MissingPluginError, MethodNotImplementedError or PlatformCallError.
  Json invokeMethod(const QString& channel, const QString& method, Json arguments = nullptr) const;

 private:
  QHash<QString, Handler> handlers_;
};

}  // namespace vorlen
