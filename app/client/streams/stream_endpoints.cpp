#include "stream_endpoints.h"

#include "method_stream_client.h"

namespace vorlen {

std::unique_ptr<MethodStream> subscribeEditLockProbe(MethodStreamClient& client,
                                                     const QString& editorSessionId) {
  Json args = Json::object();
  args["editorSessionId"] = toStdString(editorSessionId);
  return client.callStreamingEndpoint(QStringLiteral("spectrum"), QStringLiteral("subscribeEditLockProbe"),
                                      std::move(args));
}

std::unique_ptr<MethodStream> subscribePaymentNotification(MethodStreamClient& client) {
  Json args = Json::object();
  args["authorPointScale"] = 100;
  return client.callStreamingEndpoint(QStringLiteral("payment"),
                                      QStringLiteral("subscribePaymentNotification"), std::move(args));
}

std::unique_ptr<MethodStream> subscribeSocialize(MethodStreamClient& client) {
  Json args = Json::object();
  args["showOnline"] = true;
  return client.callStreamingEndpoint(QStringLiteral("socialize"), QStringLiteral("subscribe"),
                                      std::move(args));
}

std::unique_ptr<MethodStream> subscribeWechatWebLogin(MethodStreamClient& client,
                                                      const QString& sessionSecret) {
  Json args = Json::object();
  args["sessionSecret"] = toStdString(sessionSecret);
  return client.callStreamingEndpoint(QStringLiteral("wechatIdp"), QStringLiteral("subscribeWechatWebLogin"),
                                      std::move(args), /*authenticated=*/false);
}

}  // namespace vorlen
