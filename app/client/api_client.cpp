/*
 * Posts server calls as JSON maps and hands back the answer bytes. callForBody builds the body and
 * URL, attempt fetches the authorization value, and postCall runs the HTTP exchange; a 401 on an
 * authenticated call can lead to one token refresh and one second attempt. These coroutines can
 * outlast the client, so after waiting on the provider or the network they test a weak pointer to
 * life_ before touching a member again. The rest checks the server address and builds the endpoint
 * and module tables.
 */
#include "api_client.h"

#include <qcoro/qcorosignal.h>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <coroutine>

#include "connectivity_monitor.h"
#include "endpoints.h"
#include "loopback_host.h"
#include "method_json_call.h"
#include "session_manager.h"

namespace vorlen {

namespace {

// Strict UTF-8: a malformed answer is refused, never patched with replacement characters.
QString decodeUtf8(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
  // hold it back for a next chunk.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder returns a lazy proxy, and assigning it to a QString runs the conversion, so
  // hasError is meaningful only after this line.
  QString text = decoder(bytes);
  if (decoder.hasError()) throw ServerAnswerError(QStringLiteral("The answer is not valid UTF-8"));
  return text;
}

}  // namespace

PlainHttpPolicy ApiClient::defaultPlainHttpPolicy() {
#ifdef VORLEN_RELEASE_BUILD
  return PlainHttpPolicy::loopbackOnly;
#else
  return PlainHttpPolicy::anyHost;
#endif
}

QUrl ApiClient::checkedServerAddress(const QString& address, PlainHttpPolicy policy) {
  QString text = address.trimmed();
  // callForBody appends the endpoint name directly, so a path of "/api" must become "/api/" to
  // give "/api/name". An empty address becomes "/", which has no host and is refused below.
  if (!text.endsWith(u'/')) text += u'/';
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
    throw ServerAddressError(QStringLiteral("Not an absolute http(s) server address: %1").arg(address));
  }
  // The message leaves the address out, as quoting it would repeat the credentials.
  if (!url.userInfo().isEmpty()) {
    throw ServerAddressError(QStringLiteral("A server address must not carry credentials"));
  }
  if (scheme == u"http" && policy == PlainHttpPolicy::loopbackOnly && !isLoopbackHost(url.host())) {
    throw ServerAddressError(
        QStringLiteral("Plain http is only allowed for loopback hosts, not %1").arg(url.host()));
  }
  return url;
}

// The address is checked first in the initializer list, so a refused one throws before any
// endpoint or module client exists. Those two are declared last and therefore destroyed first,
// while the network manager is still there.
ApiClient::ApiClient(const QString& serverAddress, ApiClientLimits limits, PlainHttpPolicy policy,
                     QObject* parent)
    : QObject(parent),
      serverAddress_(checkedServerAddress(serverAddress, policy)),
      limits_(limits),
      endpoints_(std::make_unique<Endpoints>(this)),
      modules_(std::make_unique<ModuleClients>(this)) {
  // Redirects are answers like any other status: a token never follows one to another address.
  network_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

ApiClient::~ApiClient() {
  // Their replies would otherwise outlive the network manager they belong to.
  for (const QPointer<HttpExchange>& exchange : exchanges_) {
    // The running postCall owns its exchange and the list only watches it, so an entry whose
    // exchange is already gone reads as null.
    if (exchange) exchange->abandon();
  }
}

// Sets both pointers together, replacing a provider given through setAuthKeyProvider. After null,
// authenticated calls go out without the header and authSession throws.
void ApiClient::attachSessionManager(SessionManager* session) {
  session_ = session;
  provider_ = session;
}

SessionManager& ApiClient::authSession() const {
  if (!session_) throw MissingSessionError("No session manager attached to the client.");
  return *session_;
}

void ApiClient::attachConnectivityMonitor(std::unique_ptr<ConnectivityMonitor> monitor) {
  connectivity_ = std::move(monitor);
}

std::vector<std::pair<QString, ServerEndpoint*>> ApiClient::endpointsByName() const {
  std::vector<std::pair<QString, ServerEndpoint*>> out;
  // Only a capacity hint; the entries come from the list macro.
  out.reserve(49);
#define VORLEN_ENDPOINT_ENTRY(Class, wire, auth) \
  out.emplace_back(endpoints_->wire.endpointName(), &endpoints_->wire);
  VORLEN_ENDPOINT_LIST(VORLEN_ENDPOINT_ENTRY)
#undef VORLEN_ENDPOINT_ENTRY
  return out;
}

std::vector<std::pair<QString, ModuleClient*>> ApiClient::modulesByName() const {
  // With word w and wire name x the key is "w_x", or "w_x_server" for an own module. Lengths are
  // passed along because a string_view need not end in a zero.
  const auto key = [](ProtocolModule module, bool ownModule) {
    QString name = QString::fromLatin1(kModuleWord.data(), qsizetype(kModuleWord.size())) + u'_';
    const std::string_view wire = moduleWireName(module);
    name += QString::fromLatin1(wire.data(), qsizetype(wire.size()));
    if (ownModule) name += QStringLiteral("_server");
    return name;
  };
  ModuleClients& m = *modules_;
  return {{key(ProtocolModule::authCore, false), &m.authCore},
          {key(ProtocolModule::authIdp, false), &m.authIdp},
          {key(ProtocolModule::smsCore, true), &m.smsCore},
          {key(ProtocolModule::smsHash, true), &m.smsHash},
          {key(ProtocolModule::smsCrypto, true), &m.smsCrypto},
          {key(ProtocolModule::wechatCore, true), &m.wechatCore}};
}

// The first match in module order wins. The table is a temporary, but its pointers lead into
// modules_, so the returned reference stays valid as long as the client.
AuthCoreModuleClient& ApiClient::requireAuthModule() const {
  for (const auto& [name, module] : modulesByName()) {
    if (auto* core = dynamic_cast<AuthCoreModuleClient*>(module)) return *core;
  }
  throw MissingAuthModuleError("No authentication module found.");
}

QCoro::Task<Json> ApiClient::callEndpointJson(QString endpoint, QString method, Json args,
                                              bool authenticated) {
  const QByteArray body =
      co_await callForBody(std::move(endpoint), std::move(method), std::move(args), authenticated);
  co_return parseJson(body);
}

// The parameters are taken by value because the coroutine frame must keep them across its
// suspensions, when the caller's own strings may be gone.
QCoro::Task<QByteArray> ApiClient::callForBody(QString endpoint, QString method, Json args,
                                               bool authenticated, std::optional<qint64> answerBytes) {
  if (!args.is_object()) throw ArgumentError(QStringLiteral("The arguments of a call must be a map"));
  appendMember(args, "method", Json(toStdString(method)));
  const QByteArray body = dumpJson(args);
  const QUrl url(serverAddress_.toString(QUrl::FullyEncoded) + endpoint);

  // co_await is not allowed inside a catch handler, so the 401 is kept here and the refresh
  // happens after the handler has ended.
  std::exception_ptr unauthorized;
  try {
    co_return co_await attempt(url, body, authenticated, answerBytes);
  } catch (const ServerCallUnauthorized&) {
    unauthorized = std::current_exception();
  }
  // A call without the header cannot gain from a refresh; the refresh call itself is one of them.
  if (!authenticated || !provider_ || !provider_->canRefresh()) std::rethrow_exception(unauthorized);
  // Taken before the wait and kept in the coroutine frame, so it can be tested even when the
  // client no longer exists.
  const std::weak_ptr<int> alive = life_;
  const AuthKeyRefreshResult refreshed = co_await provider_->refresh(false);
  if (alive.expired()) co_await std::suspend_always{};
  // Skipped and both failed outcomes give the caller the original 401, not an error about the
  // refresh.
  if (refreshed != AuthKeyRefreshResult::success) std::rethrow_exception(unauthorized);
  // attempt asks the provider for the authorization value again, so the refreshed one can be used.
  // This call is outside the try, so a second 401 goes to the caller and cannot loop.
  co_return co_await attempt(url, body, authenticated, answerBytes);
}

QCoro::Task<QByteArray> ApiClient::attempt(QUrl url, QByteArray body, bool authenticated,
                                           std::optional<qint64> answerBytes) {
  // Stays empty for an unauthenticated call or a client without a provider; postCall then sends no
  // Authorization header.
  std::optional<QString> authorization;
  if (authenticated && provider_) {
    const std::weak_ptr<int> alive = life_;
    authorization = co_await provider_->authorizationValue();
    // The client went while the key was fetched: as with its abandoned calls, the caller is not resumed.
    if (alive.expired()) co_await std::suspend_always{};
  }
  co_return co_await postCall(std::move(url), std::move(body), std::move(authorization), answerBytes);
}

QCoro::Task<QByteArray> ApiClient::postCall(QUrl url, QByteArray body, std::optional<QString> authorization,
                                            std::optional<qint64> answerBytes) {
  QNetworkRequest request(url);
  request.setRawHeader("content-type", "application/json; charset=utf-8");
  request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
  if (authorization) request.setRawHeader("Authorization", authorization->toUtf8());
  // A 302 thus comes back as a plain status and ends in the default case of throwFromFailedAnswer.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  // A copy, so that a larger limit for one call leaves the client's own limits as they were.
  ApiClientLimits limits = limits_;
  if (answerBytes) limits.maxBodyBytes = *answerBytes;
  auto exchange = std::make_unique<HttpExchange>(network_.post(request, body), limits);
  // Finished exchanges are dropped before the new one is added; otherwise the list would grow with
  // every call.
  std::erase_if(exchanges_, [](const QPointer<HttpExchange>& e) { return e.isNull() || e->isDone(); });
  exchanges_.emplace_back(exchange.get());
  const std::weak_ptr<int> alive = life_;
  // An exchange that is already done has sent its signal, and waiting for it then would never end.
  if (!exchange->isDone()) co_await qCoro(exchange.get(), &HttpExchange::done);
  // The answer came, but the client went before this call resumed: its callers belong to the client's
  // run, so they are not resumed (as for the calls the client abandons when it goes).
  if (alive.expired()) co_await std::suspend_always{};
  exchange->rethrowIfFailed();
  const int status = exchange->status();
  // Decoding comes before the status check, so a 500 with malformed bytes throws
  // ServerAnswerError, not ServerCallInternalError.
  const QString text = decodeUtf8(exchange->body());
  // This never returns, so only an exact 200 gets past it; a 204 counts as a failure too.
  if (status != 200) ServerCallException::throwFromFailedAnswer(text, status);
  co_return exchange->body();
}

// ---- endpoints ----

const MethodBase* ServerEndpoint::method(const QString& name) const {
  // The comparison is exact, case included; an unknown name gives null.
  for (const MethodBase* m : methods_)
    if (m->name() == name) return m;
  return nullptr;
}

// This name is joined from the module prefix, while listed endpoints take theirs from
// endpoint_info; true stands where those pass kAuth.
EndpointAuthCoreStatus::EndpointAuthCoreStatus(ApiClient* client)
    : ServerEndpoint(client, modulePrefixText(ProtocolModule::authCore) + QStringLiteral("status"), true) {}

EndpointAuthCoreUserProfileInfo::EndpointAuthCoreUserProfileInfo(ApiClient* client)
    : ServerEndpoint(client, modulePrefixText(ProtocolModule::authCore) + QStringLiteral("userProfileInfo"),
                     true) {}

// Each list entry yields a constructor and destructor here, an initializer in Endpoints and a row
// in endpointsByName, so the three stay in step.
#define VORLEN_ENDPOINT_MADE_HERE(Class, wire, auth)                                        \
  Endpoint##Class::Endpoint##Class(ApiClient* client)                                       \
      : ServerEndpoint(client, endpoint_info::Class::kName, endpoint_info::Class::kAuth) {} \
  Endpoint##Class::~Endpoint##Class() = default;
VORLEN_ENDPOINT_LIST(VORLEN_ENDPOINT_MADE_HERE)
#undef VORLEN_ENDPOINT_MADE_HERE

Endpoints::Endpoints(ApiClient* client)
    :
#define VORLEN_ENDPOINT_INIT(Class, wire, auth) wire(client),
      VORLEN_ENDPOINT_LIST(VORLEN_ENDPOINT_INIT)
#undef VORLEN_ENDPOINT_INIT
          client_(client) {
}

}  // namespace vorlen
