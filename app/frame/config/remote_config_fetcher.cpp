/*
 * Fetches the server's copy of the configuration and reduces each failure to none, so a caller can
 * carry on with its local settings. fetch first has remoteConfigAddress derive the address, then
 * waits for the answer within the limit, decodes the body by its content type and parses it.
 * sameOrigin is not part of that path; it compares two server addresses for the caller that merges
 * the copy.
 */
#include "remote_config_fetcher.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

#include "client/loopback_host.h"

namespace vorlen {

// The network manager is used but not owned here; it must stay alive while a fetch runs.
HttpRemoteConfigFetcher::HttpRemoteConfigFetcher(QNetworkAccessManager* network,
                                                 std::chrono::milliseconds limit)
    : network_(network), limit_(limit) {}

QString decodeHttpBody(const QByteArray& body, const QString& contentType) {
  const QStringList parts = contentType.split(QLatin1Char(';'));
  const QString mime = parts.value(0).trimmed().toLower();
  std::optional<QString> charset;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString param = parts[i].trimmed();
    // For charset="GBK" the text after the eight characters of charset= is taken and its quotes
    // removed, leaving GBK. If the parameter occurs twice, the last one counts.
    if (param.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
      QString name = param.mid(8).trimmed();
      if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        name = name.mid(1, name.size() - 2);
      }
      charset = name;
    }
  }
  if (!charset) {
    if (mime == QLatin1String("application/json")) return QString::fromUtf8(body);
    return QString::fromLatin1(body);
  }
  QStringDecoder decoder(charset->toLatin1().constData());
  if (!decoder.isValid()) return QString::fromLatin1(body);
  return decoder.decode(body);
}

std::optional<QUrl> remoteConfigAddress(const QString& apiUrl) {
  if (apiUrl.isEmpty()) return std::nullopt;
  // Strict parsing: an address with stray white space is not an address.
  QUrl url(apiUrl, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != u"https" && !(scheme == u"http" && isLoopbackHost(url.host()))) return std::nullopt;
  // Only scheme, host and port survive from here: user info, path, query and fragment of the API
  // address are cleared or replaced.
  url.setUserInfo(QString());
  url.setPath(QString::fromLatin1(kRemoteConfigPath));
  url.setQuery(QString());
  url.setFragment(QString());
  return url;
}

bool sameOrigin(const QString& a, const QString& b) {
  const QUrl x(a.trimmed(), QUrl::StrictMode);
  const QUrl y(b.trimmed(), QUrl::StrictMode);
  if (!x.isValid() || !y.isValid() || x.host().isEmpty()) return false;
  const QString scheme = x.scheme().toLower();
  // An https address without a port equals one with 443, but not one with 8443. Other schemes have
  // no implied port, so -1 stands for a port that is not given.
  const int defaultPort = scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
  return scheme == y.scheme().toLower() && x.host().toLower() == y.host().toLower() &&
         x.port(defaultPort) == y.port(defaultPort);
}

QCoro::Task<std::optional<Json>> HttpRemoteConfigFetcher::fetch(std::optional<QString> apiUrl) {
  if (!apiUrl) co_return std::nullopt;
  const std::optional<QUrl> url = remoteConfigAddress(*apiUrl);
  if (!url) co_return std::nullopt;

  QNetworkRequest request(*url);
  // The copy comes from the server itself; a redirect could hand it to another host.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = network_->get(request);
  const bool finished = co_await qCoro(reply).waitForFinished(limit_);
  // The reply is still running at the limit, so it is aborted before it is handed over for
  // deletion.
  if (!finished) {
    reply->abort();
    reply->deleteLater();
    co_return std::nullopt;
  }
  reply->deleteLater();
  // Without an HTTP answer the attribute is empty and toInt gives 0, so network errors leave here
  // too, as do redirects, which are not followed.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status != 200) co_return std::nullopt;
  const QString text =
      decodeHttpBody(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
  try {
    // The decoded text goes back to UTF-8 because the parser takes bytes; malformed JSON throws
    // and ends as none below.
    Json value = parseJson(text.toUtf8());
    if (!value.is_object()) co_return std::nullopt;
    co_return value;
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

}  // namespace vorlen
