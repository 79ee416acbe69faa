#pragma once
// The one loader of network images for every view: keyed by the address's "ck" parameter when it has
// one (signed addresses change, the medium does not), else by the address; a memory cache of decoded
// images over the disk cache. Only http(s) addresses are fetched, and what is read and decoded is bounded
// in bytes and pixels: a larger or undecodable image is refused, never drawn.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "media/image_disk_cache.h"
#include "richtext/media_sources.h"

class QNetworkAccessManager;

namespace vorlen::media {

struct NetworkImageLimits {
  qint64 maxBytes = qint64(32) << 20;
  qint64 maxPixels = 40'000'000;
  qint64 memoryBytes = qint64(96) << 20;
  qint64 diskBytes = kImageDiskCacheLimitBytes;
  std::chrono::milliseconds idle{20000};
};

// The image of the bytes when they decode within the pixel bound; a null image otherwise.
QImage decodeBoundedImage(const QByteArray& bytes, qint64 maxPixels);
// The size the bytes' header declares when it is within the pixel bound; an invalid size otherwise.
QSize boundedImageSize(const QByteArray& bytes, qint64 maxPixels);

class NetworkImageLoader : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(const QImage&)>;

  explicit NetworkImageLoader(const QString& cacheDirectory, NetworkImageLimits limits = {},
                              QObject* parent = nullptr);
  ~NetworkImageLoader() override;

  // Calls done once with the image, or a null image when it cannot be had: at once from the memory
  // cache, later otherwise, and only while context (when given) lives.
  void load(const richtext::ImageSource& source, QObject* context, Done done);
  static QString cacheKeyOf(const richtext::ImageSource& source);

  ImageDiskCache& diskCache() { return disk_; }

 private:
  struct Waiter {
    QPointer<QObject> context;
    bool bound = false;
    Done done;
  };
  void fetch(const QString& key, const QUrl& address);
  void decodeFile(const QString& key, const QString& path);
  void deliver(const QString& key, const QImage& image);

  NetworkImageLimits limits_;
  ImageDiskCache disk_;
  QCache<QString, QImage> memory_;
  QHash<QString, std::vector<Waiter>> waiting_;
  QNetworkAccessManager* network_;
};

// The process's loader, installed at start-up (tests install their own); null before.
void setNetworkImageLoader(NetworkImageLoader* loader);
NetworkImageLoader* networkImageLoader();

}  // namespace vorlen::media
