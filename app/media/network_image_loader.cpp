/*
 * Gives views their network images, looking in memory first, then on disk, then fetching. Requests
 * for a key that is already on its way join a waiting list, so one fetch or decode answers them
 * together. Decoding and file writes run on the thread pool, while the caches and the waiting list
 * are touched on the loader's own thread. Whatever path a request takes past the memory cache, it
 * ends in deliver, which empties the key's list; a path that skipped it would leave later requests
 * for that key waiting forever.
 */
#include "media/network_image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace vorlen::media {

namespace {

// A plain pointer without ownership: whoever installs a loader keeps it alive, and the loader's
// destructor clears it.
NetworkImageLoader*& installed() {
  static NetworkImageLoader* loader = nullptr;
  return loader;
}

bool isFetchable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

// Runs work on the thread pool and hands its result to `then` on this thread while the owner lives.
template <class T>
void inBackground(QObject* owner, std::function<T()> work, std::function<void(T)> then) {
  // As a child of the owner the watcher dies with it, so a result that comes later is dropped and
  // `then` never meets a dead owner.
  auto* watcher = new QFutureWatcher<T>(owner);
  QObject::connect(watcher, &QFutureWatcher<T>::finished, owner, [watcher, then] {
    then(watcher->result());
    watcher->deleteLater();
  });
  // Set after the connection, so that work that finishes quickly cannot be missed.
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace

namespace {
bool withinBound(QSize size, qint64 maxPixels) {
  // Widened to 64 bits before multiplying, since a header may declare sides whose product
  // overflows an int.
  return size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() <= maxPixels;
}
}  // namespace

QSize boundedImageSize(const QByteArray& bytes, qint64 maxPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  // size() reads what the header declares without decoding the pixels.
  const QSize size = QImageReader(&buffer).size();
  return withinBound(size, maxPixels) ? size : QSize();
}

// The declared size is checked before any pixel is decoded, and an image whose format reports no
// size is refused too. The allocation limit then follows the pixel bound: 40,000,000 pixels at
// four bytes are 152 whole MiB, plus one for the remainder, so 153.
QImage decodeBoundedImage(const QByteArray& bytes, qint64 maxPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!withinBound(reader.size(), maxPixels)) return {};
  // Room for the decoded pixels at four bytes each, in MiB.
  reader.setAllocationLimit(int(std::min<qint64>((maxPixels * 4 >> 20) + 1, 1 << 30)));
  QImage image = reader.read();
  return image;
}

NetworkImageLoader::NetworkImageLoader(const QString& cacheDirectory, NetworkImageLimits limits,
                                       QObject* parent)
    : QObject(parent),
      limits_(limits),
      disk_(cacheDirectory, limits.diskBytes),
      network_(new QNetworkAccessManager(this)) {
  memory_.setMaxCost(limits.memoryBytes);
}

NetworkImageLoader::~NetworkImageLoader() {
  // Cleared only if it still points here, so that destroying a replaced loader leaves its
  // successor installed.
  if (installed() == this) installed() = nullptr;
}

QString NetworkImageLoader::cacheKeyOf(const richtext::ImageSource& source) {
  return source.cacheKey.isEmpty() ? source.url.toString(QUrl::FullyEncoded) : source.cacheKey;
}

void NetworkImageLoader::load(const richtext::ImageSource& source, QObject* context, Done done) {
  if (!isFetchable(source.url)) {
    done(QImage());
    return;
  }
  const QString key = cacheKeyOf(source);
  if (const QImage* cached = memory_.object(key)) {
    done(*cached);
    return;
  }
  auto& waiters = waiting_[key];
  // The flag records that a context was given, because a QPointer that has turned null looks the
  // same as one that never had an object.
  waiters.push_back(Waiter{context, context != nullptr, std::move(done)});
  if (waiters.size() > 1) return;  // one fetch serves every view of the key
  if (const std::optional<QString> path = disk_.lookup(key)) {
    decodeFile(key, *path);
  } else {
    fetch(key, source.url);
  }
}

void NetworkImageLoader::decodeFile(const QString& key, const QString& path) {
  const qint64 maxBytes = limits_.maxBytes, maxPixels = limits_.maxPixels;
  inBackground<QImage>(
      this,
      [path, maxBytes, maxPixels] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes) return QImage();
        return decodeBoundedImage(file.readAll(), maxPixels);
      },
      [this, key](QImage image) {
        // A file that cannot be opened, is too long or does not decode leaves the cache. This
        // request still gets a null image; the next one fetches again.
        if (image.isNull()) disk_.remove(key);
        deliver(key, image);
      });
}

void NetworkImageLoader::fetch(const QString& key, const QUrl& address) {
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_->get(request);
  // A child of the reply, so it goes when the reply does.
  auto* idle = new QTimer(reply);
  idle->setSingleShot(true);
  idle->setInterval(limits_.idle);
  const qint64 maxBytes = limits_.maxBytes;
  auto tooLarge = std::make_shared<bool>(false);
  // The abort makes the reply finish with an error, so silence reaches the waiters as a null image
  // through the handler below.
  connect(idle, &QTimer::timeout, reply, &QNetworkReply::abort);
  const auto checkSize = [reply, maxBytes, tooLarge, idle] {
    idle->start();
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    // Nothing is read before the end, so bytesAvailable is all that has arrived so far. It catches
    // a body without a declared length, while the header stops a large one early.
    if (reply->bytesAvailable() > maxBytes || (declared.isValid() && declared.toLongLong() > maxBytes)) {
      *tooLarge = true;
      reply->abort();
    }
  };
  connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
  connect(reply, &QNetworkReply::readyRead, reply, checkSize);
  connect(reply, &QNetworkReply::finished, this, [this, reply, key, tooLarge] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The address is checked again because redirects may have changed it.
    if (*tooLarge || reply->error() != QNetworkReply::NoError || status < 200 || status > 299 ||
        !isFetchable(reply->url())) {
      deliver(key, QImage());
      return;
    }
    const QByteArray bytes = reply->readAll();
    const QString path = disk_.isUsable() ? disk_.filePathFor(key) : QString();
    const qint64 maxPixels = limits_.maxPixels;
    // Decoded and written off this thread; only an image that decodes is kept on disk.
    struct Decoded {
      QImage image;
      bool stored = false;
    };
    inBackground<Decoded>(
        this,
        [bytes, path, maxPixels] {
          Decoded out{decodeBoundedImage(bytes, maxPixels)};
          if (!out.image.isNull() && !path.isEmpty()) {
            // QSaveFile puts the file in place at commit, so a write that breaks off leaves no
            // partial image under the key's path.
            QSaveFile file(path);
            out.stored =
                file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
          }
          return out;
        },
        [this, key, size = bytes.size()](Decoded decoded) {
          // Recorded back on the loader's thread, and only after a complete write.
          if (decoded.stored) disk_.recordStored(key, size);
          deliver(key, decoded.image);
        });
  });
  idle->start();
}

void NetworkImageLoader::deliver(const QString& key, const QImage& image) {
  // The cache takes ownership and may delete an image costlier than its whole budget at once, so
  // the waiters below are given `image` and not the cached copy.
  if (!image.isNull()) memory_.insert(key, new QImage(image), std::max<qint64>(1, image.sizeInBytes()));
  // Taken out before the calls, so a callback may load the same key again without changing the
  // list being walked. Failures are not remembered: such a load starts anew.
  const std::vector<Waiter> waiters = waiting_.take(key);
  for (const Waiter& waiter : waiters) {
    if (waiter.bound && !waiter.context) continue;
    waiter.done(image);
  }
}

void setNetworkImageLoader(NetworkImageLoader* loader) {
  installed() = loader;
}

NetworkImageLoader* networkImageLoader() {
  return installed();
}

}  // namespace vorlen::media
