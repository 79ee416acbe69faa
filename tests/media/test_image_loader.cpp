// The network image loader against the stand-in's object store: one fetch per medium, the memory and
// disk caches with their key, the least recently used going first, and what it refuses to draw.
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "frame/views/user_avatar.h"
#include "media/network_image_loader.h"
#include "media/views/media_installation.h"
#include "upload_world.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;

namespace {

QByteArray png(int width, int height, QColor color = Qt::red) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct LoaderWorld : UploadWorld {
  QTemporaryDir cacheDir;

  // A stored object and a signed read address of it, with the medium's cache key.
  QString stored(const QString& key, const QByteArray& body, qint64 windowStart = 0) {
    objects().objects.insert(u"1/"_qs + key, {body, "image/png"});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::optional<std::pair<qint64, qint64>> window;
    if (windowStart) window = std::pair(now - windowStart, now + 600);
    return objects().signedAddress(server.url(), "GET", 1, key, window) + u"&ck="_qs + key;
  }
  int gets() { return requestsTo("GET"); }
};

QImage load(NetworkImageLoader& loader, const QString& address) {
  std::optional<QImage> got;
  loader.load(richtext::imageProviderForUrl(address), nullptr, [&](const QImage& image) { got = image; });
  waitUntil([&] { return got.has_value(); });
  return got.value_or(QImage());
}

}  // namespace

class ImageLoaderTest : public QObject {
  Q_OBJECT

 private slots:
  void oneFetchThenTheCachesServe() {
    LoaderWorld w;
    const QString address = w.stored(uuidText(1), png(40, 30));
    {
      NetworkImageLoader loader(w.cacheDir.path());
      QCOMPARE(load(loader, address).size(), QSize(40, 30));
      QCOMPARE(w.gets(), 1);
      QCOMPARE(load(loader, address).size(), QSize(40, 30));
      QCOMPARE(w.gets(), 1);
    }
    NetworkImageLoader afterRestart(w.cacheDir.path());
    QCOMPARE(load(afterRestart, address).pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(w.gets(), 1);
  }

  void signedAddressesOfOneMediumShareOneEntry() {
    LoaderWorld w;
    NetworkImageLoader loader(w.cacheDir.path());
    const QString first = w.stored(uuidText(2), png(8, 8), 10);
    const QString second = w.stored(uuidText(2), png(8, 8), 20);
    QVERIFY(first != second);
    QVERIFY(!load(loader, first).isNull());
    QVERIFY(!load(loader, second).isNull());
    QCOMPARE(w.gets(), 1);
  }

  void viewsThatAskTogetherShareOneFetch() {
    LoaderWorld w;
    NetworkImageLoader loader(w.cacheDir.path());
    const QString address = w.stored(uuidText(3), png(8, 8));
    int delivered = 0;
    QObject gone;
    auto* leaving = new QObject;
    for (QObject* context : {static_cast<QObject*>(&gone), static_cast<QObject*>(nullptr), leaving}) {
      loader.load(richtext::imageProviderForUrl(address), context, [&](const QImage& image) {
        QVERIFY(!image.isNull());
        ++delivered;
      });
    }
    delete leaving;  // a view that went before its image came hears nothing
    QVERIFY(waitUntil([&] { return delivered == 2; }));
    QTest::qWait(50);
    QCOMPARE(delivered, 2);
    QCOMPARE(w.gets(), 1);
  }

  void refusesWhatItMustNotDraw_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("requests");
    QTest::newRow("not http") << "file" << 0;
    QTest::newRow("more bytes than allowed") << "large" << 1;
    QTest::newRow("more pixels than allowed") << "pixels" << 1;
    QTest::newRow("not an image") << "garbage" << 1;
    QTest::newRow("no object") << "missing" << 1;
  }

  void refusesWhatItMustNotDraw() {
    QFETCH(QString, kind);
    QFETCH(int, requests);
    LoaderWorld w;
    NetworkImageLimits limits;
    limits.maxBytes = 64 << 10;
    limits.maxPixels = 100 * 100;
    NetworkImageLoader loader(w.cacheDir.path(), limits);
    QString address;
    if (kind == u"file") address = u"file:///etc/hostname"_qs;
    if (kind == u"large") address = w.stored(uuidText(4), QByteArray(200 << 10, 'x'));
    if (kind == u"pixels") address = w.stored(uuidText(4), png(200, 100));
    if (kind == u"garbage") address = w.stored(uuidText(4), "GIF89a but not really");
    if (kind == u"missing") address = w.objects().signedAddress(w.server.url(), "GET", 1, uuidText(5));
    QVERIFY(load(loader, address).isNull());
    QCOMPARE(w.gets(), requests);
    QCOMPARE(loader.diskCache().totalBytes(), 0);
  }

  void avatarsComeThroughTheSameLoader() {
    LoaderWorld w;
    NetworkImageLoader loader(w.cacheDir.path());
    installMediaViews(&loader);
    const QString address = w.stored(uuidText(20), png(16, 16));
    QVERIFY(!load(loader, address).isNull());
    views::UserAvatar avatar(address, 40);
    // Already in memory: the avatar shows it at once, without another fetch.
    QVERIFY(avatar.showsImage());
    QCOMPARE(w.gets(), 1);
    views::UserAvatar fresh(w.stored(uuidText(21), png(16, 16)), 40);
    QVERIFY(waitUntil([&] { return fresh.showsImage(); }));
    installMediaViews(nullptr);
  }

  void theLeastRecentlyUsedGoFirst() {
    LoaderWorld w;
    const QByteArray a = png(64, 64, Qt::red), b = png(64, 64, Qt::green), c = png(64, 64, Qt::blue),
                     d = png(64, 64, Qt::yellow);
    NetworkImageLimits limits;
    limits.memoryBytes = 1;  // every load after the first comes from disk
    limits.diskBytes = a.size() + b.size() + c.size();
    NetworkImageLoader loader(w.cacheDir.path(), limits);
    const QString keys[] = {uuidText(11), uuidText(12), uuidText(13), uuidText(14)};
    const QString first = w.stored(keys[0], a), second = w.stored(keys[1], b), third = w.stored(keys[2], c),
                  fourth = w.stored(keys[3], d);
    for (const QString& address : {first, second, third}) QVERIFY(!load(loader, address).isNull());
    QVERIFY(!load(loader, first).isNull());  // the first is now the most recent
    QCOMPARE(w.gets(), 3);
    QVERIFY(!load(loader, fourth).isNull());
    QVERIFY(loader.diskCache().totalBytes() <= limits.diskBytes);
    QVERIFY(loader.diskCache().lookup(keys[0]));
    QVERIFY(!loader.diskCache().lookup(keys[1]));
    QVERIFY(loader.diskCache().lookup(keys[3]));
  }
};

QTEST_MAIN(ImageLoaderTest)
#include "test_image_loader.moc"
