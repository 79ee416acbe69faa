/*
 * Takes an image embed from its source text to a decoded picture or an error text. Resolving
 * reduces the text to either bytes or a web address. Loading sends bytes straight to a worker
 * thread, and an address through the installed fetch or, when none is set, the built-in one, which
 * hands its answer to the same decoder. The byte limit is applied before decoding, the pixel limit
 * during it. The installed fetch and the network manager are shared by the whole process.
 */
#include "embed_image_source.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

#include "richtext/docx_image_gate.h"

namespace vorlen::richtext::editors {

namespace {

constexpr int kFetchTimeoutMs = 20000;

bool isWebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// The check looks at the address the provider returned, not the text passed in, since that is what
// gets requested.
std::optional<EmbedImageSource> networkSource(const QString& address) {
  ImageSource source = imageProviderForUrl(address);
  if (!isWebAddress(source.url)) return std::nullopt;
  return EmbedImageSource{std::nullopt, std::move(source)};
}

std::optional<EmbedImageSource> inlineSource(const QString& text) {
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0 || !QStringView(text).left(comma).endsWith(u";base64", Qt::CaseInsensitive))
    return std::nullopt;
  // The gate runs on the text itself, so a source it refuses is never decoded.
  if (docxDataImageGateOutcome(text, kEmbedImageByteLimit) != DocxImportDataImageGateOutcome::materializable)
    return std::nullopt;
  auto bytes = decodeDataImageUri(text);
  if (!bytes) return std::nullopt;
  return EmbedImageSource{std::move(*bytes), std::nullopt};
}

QString imageTooLargeText() {
  return QStringLiteral("图片过大");
}

QString undecodableText() {
  return QStringLiteral("无法解码图片");
}

QString unsupportedAddressText() {
  return QStringLiteral("不支持的图片地址");
}

// Decodes off the UI thread and delivers on it, while the context lives.
void decodeAndDeliver(QByteArray bytes, QObject* context, ImageDelivery delivery) {
  auto* watcher = new QFutureWatcher<QImage>(context);
  // Connected before setFuture(), so a quick decode cannot finish unheard. The watcher is a child
  // of the context: if that dies first, the connection goes with it and the result is dropped.
  QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, delivery] {
    const QImage image = watcher->result();
    watcher->deleteLater();
    delivery(image, image.isNull() ? undecodableText() : QString());
  });
  watcher->setFuture(QtConcurrent::run([bytes = std::move(bytes)] { return decodeEmbedImage(bytes); }));
}

QNetworkAccessManager* network() {
  // The application owns the manager; the QPointer turns null when it is destroyed, and the next
  // call makes a new one.
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return manager;
}

// What serves until the app's loader is plugged in: one bounded request, no cache.
void builtInFetch(const ImageSource& source, QObject* context, ImageDelivery delivery) {
  QNetworkRequest request(source.url);
  request.setTransferTimeout(kFetchTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network()->get(request);
  auto body = std::make_shared<QByteArray>();
  auto refused = std::make_shared<bool>(false);
  QPointer<QObject> guard(context);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, refused, guard] {
    if (!guard) return reply->abort();
    body->append(reply->readAll());
    // The flag is set before abort(), which makes the reply emit finished(); the handler there
    // needs it to tell an oversized answer from a network error.
    if (body->size() > kEmbedImageByteLimit) {
      *refused = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, refused, guard, delivery] {
    reply->deleteLater();
    if (!guard) return;
    if (*refused) return delivery(QImage(), imageTooLargeText());
    if (reply->error() != QNetworkReply::NoError) return delivery(QImage(), reply->errorString());
    body->append(reply->readAll());
    // The bytes read just above have not been through the readyRead check, so the total is
    // measured again.
    if (body->size() > kEmbedImageByteLimit) return delivery(QImage(), imageTooLargeText());
    decodeAndDeliver(std::move(*body), guard, delivery);
  });
}

NetworkImageFetch& installedFetch() {
  static NetworkImageFetch fetch;
  return fetch;
}

}  // namespace

std::optional<EmbedImageSource> resolveEmbedImageSource(const QString& source,
                                                        const MediaSourceMap& localMedia) {
  QString s = source.trimmed();
  if (s.startsWith(u"data:")) return inlineSource(s);
  if (s.startsWith(u"cos://")) {
    const auto local = localSourceForCosUrl(s, localMedia);
    if (!local) return std::nullopt;
    s = local->trimmed();
  }
  if (s.startsWith(u"http://") || s.startsWith(u"https://")) return networkSource(s);
  if (s.startsWith(u"/api/media/")) {
    const auto base = mediaBaseUrl();
    if (!base) return std::nullopt;
    return networkSource(QUrl(*base).resolved(QUrl(s)).toString());
  }
  return std::nullopt;
}

void setNetworkImageFetch(NetworkImageFetch fetch) {
  installedFetch() = std::move(fetch);
}

void loadEmbedImage(const EmbedImageSource& source, QObject* context, ImageDelivery delivery) {
  QPointer<QObject> guard(context);
  // Guarded once here, so a fetch that forgets its context still delivers to a live view only.
  ImageDelivery guarded = [guard, delivery = std::move(delivery)](const QImage& image, const QString& error) {
    if (guard) delivery(image, error);
  };
  if (source.bytes) {
    // A refusal is delivered before this function returns, while a decode delivers later from the
    // event loop, so callers must be ready for both.
    if (source.bytes->size() > kEmbedImageByteLimit) return guarded(QImage(), imageTooLargeText());
    return decodeAndDeliver(*source.bytes, context, std::move(guarded));
  }
  if (!source.network || !isWebAddress(source.network->url))
    return guarded(QImage(), unsupportedAddressText());
  const NetworkImageFetch& fetch = installedFetch();
  if (fetch) return fetch(*source.network, context, std::move(guarded));
  builtInFetch(*source.network, context, std::move(guarded));
}

// The reader's allocation limit is in megabytes, at four bytes a pixel and rounded up: 40,000,000
// pixels give 152 + 1 = 153.
QImage decodeEmbedImage(const QByteArray& bytes, qint64 maxPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Formats that cannot tell their size up front are still bounded by the allocation limit.
  reader.setAllocationLimit(int(std::min<qint64>(maxPixels * 4 / (1 << 20) + 1, 1 << 20)));
  const QSize size = reader.size();
  // Widened to 64 bits before multiplying, so huge sides cannot overflow int; 8000 x 5000 is
  // exactly the default limit and still passes.
  if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) return QImage();
  return reader.read();
}

}  // namespace vorlen::richtext::editors
