#pragma once
// The one server client of the process: every endpoint method ends in callEndpoint, which posts the
// argument map (with `method` last) to the server address plus the endpoint name and reads the answer
// as the method's declared result type.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "auth_key_provider.h"
#include "client_errors.h"
#include "http_exchange.h"
#include "runtime/json.h"
#include "runtime/protocol.h"

namespace vorlen {

class AuthCoreModuleClient;
class ConnectivityMonitor;
class ModuleClient;
class ServerEndpoint;
class SessionManager;
struct Endpoints;
struct ModuleClients;

// A client used before its session manager was attached.
class MissingSessionError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A client without the sign-in platform's core module client (never the case with the fixed module set).
class MissingAuthModuleError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Whether plain http may reach hosts other than loopback. Tokens travel in a header, so release builds
// allow it only for loopback addresses.
enum class PlainHttpPolicy { loopbackOnly, anyHost };

class ApiClient : public QObject {
  Q_OBJECT
 public:
  // Throws ServerAddressError for an address that is not an absolute http(s) URL, or plain http to a
  // remote host under loopbackOnly.
  explicit ApiClient(const QString& serverAddress, ApiClientLimits limits = {},
                     PlainHttpPolicy policy = defaultPlainHttpPolicy(), QObject* parent = nullptr);
  ~ApiClient() override;

  // loopbackOnly in release builds, anyHost in development builds.
  static PlainHttpPolicy defaultPlainHttpPolicy();
  // The address with "/" appended when it lacks one; throws ServerAddressError.
  static QUrl checkedServerAddress(const QString& address, PlainHttpPolicy policy);

  const QUrl& serverAddress() const { return serverAddress_; }
  const ApiClientLimits& limits() const { return limits_; }

  // Filled once when the session manager is attached; not owned.
  void setAuthKeyProvider(AuthKeyProvider* provider) { provider_ = provider; }
  AuthKeyProvider* authKeyProvider() const { return provider_; }

  // Installs the session manager as the key provider of every call; not owned (null detaches).
  void attachSessionManager(SessionManager* session);
  // The attached session manager; throws MissingSessionError when there is none.
  SessionManager& authSession() const;

  // The network reachability watcher of the client, replacing an earlier one; owned.
  void attachConnectivityMonitor(std::unique_ptr<ConnectivityMonitor> monitor);
  ConnectivityMonitor* connectivityMonitor() const { return connectivity_.get(); }

  // One call, read as R (void for a method without result: the body is not read). Throws WireException,
  // the ServerCallException kinds, ServerTimeoutError, ServerAnswerError and the decoding errors.
  // `answerBytes` replaces the client's answer size limit for this call (answers that carry files).
  template <class R>
  QCoro::Task<R> callEndpoint(QString endpoint, QString method, Json args, bool authenticated = true,
                              std::optional<qint64> answerBytes = std::nullopt);
  // The same call, with the answer's JSON as it came (tools).
  QCoro::Task<Json> callEndpointJson(QString endpoint, QString method, Json args, bool authenticated = true);

  // The call without decoding: the answer body of a 200, valid UTF-8.
  QCoro::Task<QByteArray> callForBody(QString endpoint, QString method, Json args, bool authenticated,
                                      std::optional<qint64> answerBytes = std::nullopt);
  // One HTTP exchange; non-200 answers throw their failure.
  QCoro::Task<QByteArray> postCall(QUrl url, QByteArray body, std::optional<QString> authorization,
                                   std::optional<qint64> answerBytes = std::nullopt);

  Endpoints& endpoints() { return *endpoints_; }
  // The 49 endpoints in their fixed order, built anew on each use.
  std::vector<std::pair<QString, ServerEndpoint*>> endpointsByName() const;
  // The six sign-in module clients.
  ModuleClients& modules() const { return *modules_; }
  // Module word, "_" and wire name ("_server" after the application's own modules), in module order;
  // built anew on each use.
  std::vector<std::pair<QString, ModuleClient*>> modulesByName() const;
  // The core auth module client of the lookup; throws MissingAuthModuleError when there is none.
  AuthCoreModuleClient& requireAuthModule() const;

  // The single endpoint of a kind among endpointsByName; throws std::logic_error for none or several.
  template <class E>
  E& endpointOfKind() const;

 private:
  QCoro::Task<QByteArray> attempt(QUrl url, QByteArray body, bool authenticated,
                                  std::optional<qint64> answerBytes);

  QUrl serverAddress_;
  ApiClientLimits limits_;
  QNetworkAccessManager network_;
  // The exchanges on the way; a client that goes abandons them before its network manager goes.
  std::vector<QPointer<HttpExchange>> exchanges_;
  // Expires with the client; calls resuming after it went stop there.
  std::shared_ptr<int> life_ = std::make_shared<int>();
  AuthKeyProvider* provider_ = nullptr;
  SessionManager* session_ = nullptr;
  std::unique_ptr<ConnectivityMonitor> connectivity_;
  std::unique_ptr<Endpoints> endpoints_;
  std::unique_ptr<ModuleClients> modules_;
};

template <class R>
QCoro::Task<R> ApiClient::callEndpoint(QString endpoint, QString method, Json args, bool authenticated,
                                       std::optional<qint64> answerBytes) {
  const QByteArray body = co_await callForBody(std::move(endpoint), std::move(method), std::move(args),
                                               authenticated, answerBytes);
  if constexpr (std::is_void_v<R>) {
    co_return;
  } else {
    // Straight from the bytes: a large answer never becomes a JSON value first.
    co_return Protocol::deserializeText<R>(body);
  }
}

template <class E>
E& ApiClient::endpointOfKind() const {
  E* found = nullptr;
  for (const auto& [name, endpoint] : endpointsByName()) {
    if (E* e = dynamic_cast<E*>(endpoint)) {
      if (found) throw std::logic_error("several endpoints of one kind");
      found = e;
    }
  }
  if (!found) throw std::logic_error("no endpoint of this kind");
  return *found;
}

}  // namespace vorlen
