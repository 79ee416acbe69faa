#include <QtTest>

#include "media_sources.h"

using namespace vorlen::richtext;

class MediaSourcesTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this after every test function and every data row, so no setting leaks into the
  // next one.
  void cleanup() {
    setMediaBaseUrl(QString());
    setObjectStorageHostSuffix(QString());
  }

  // Records with a blank or missing address are skipped, and a repeated key keeps the last
  // address, so four records leave one entry.
  void sourceMapFromRecords() {
    const MediaSourceMap map = localMediaSourceMap({{u"a"_qs, u" https://one "_qs, u"image"_qs},
                                                    {u"b"_qs, u"  "_qs, u"image"_qs},
                                                    {u"c"_qs, std::nullopt, u"video"_qs},
                                                    {u"a"_qs, u"https://two"_qs, u"image"_qs}});
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.value(u"a"_qs), u"https://two"_qs);
  }

  void localSources_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");  // empty for none
    QTest::newRow("key") << "cos://n/k"
                         << "https://k";
    // Only the first slash after the scheme ends the owner, so the key here is k/x and not k.
    QTest::newRow("key with slash") << "cos://b/k/x"
                                    << "https://kx";
    QTest::newRow("owner only") << "cos://owner/"
                                << "";
    // The key k is in the map, but a source without an owner is still refused.
    QTest::newRow("no owner") << "cos:///k"
                              << "";
    QTest::newRow("unknown key") << "cos://n/zz"
                                 << "";
    QTest::newRow("not cos") << "https://n/k"
                             << "";
  }
  void localSources() {
    QFETCH(QString, source);
    QFETCH(QString, expected);
    const MediaSourceMap map{{u"k"_qs, u"https://k"_qs}, {u"k/x"_qs, u"https://kx"_qs}};
    // An absent result and an empty one look the same after value_or, so these rows cannot tell
    // them apart.
    QCOMPARE(localSourceForCosUrl(source, map).value_or(QString()), expected);
  }

  void resolveMediaUrls_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");  // "-" for none
    QTest::newRow("https trimmed") << ""
                                   << "  https://h/x  "
                                   << "https://h/x";
    QTest::newRow("media path without base") << ""
                                             << "/api/media/k"
                                             << "/api/media/k";
    // The base is trimmed, and the path starts at the server root, so it replaces /app/ instead of
    // being appended to it.
    QTest::newRow("media path with base") << " https://srv/app/ "
                                          << "/api/media/k"
                                          << "https://srv/api/media/k";
    QTest::newRow("file address") << ""
                                  << "file:///etc/passwd"
                                  << "-";
    // A cos source needs the map of records, which this function does not take, so it gives none.
    QTest::newRow("cos key") << ""
                             << "cos://a/b"
                             << "-";
    QTest::newRow("blank") << ""
                           << "  "
                           << "-";
  }
  void resolveMediaUrls() {
    QFETCH(QString, base);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    setMediaBaseUrl(base);
    QCOMPARE(resolveMediaUrl(source).value_or(u"-"_qs), expected);
  }

  void appMediaSources_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("app");
    QTest::newRow("cos") << " cos://a/b" << true;
    QTest::newRow("media path") << "/api/media/x" << true;
    // The /api/media/ path marks an app source whatever the host.
    QTest::newRow("absolute media path") << "https://any.host/api/media/x" << true;
    QTest::newRow("object storage host") << "https://bucket.store.example/x?sig=1" << true;
    QTest::newRow("foreign") << "https://elsewhere/x" << false;
    QTest::newRow("empty") << "" << false;
  }
  void appMediaSources() {
    QFETCH(QString, source);
    QFETCH(bool, app);
    // The object storage row matches only through this suffix, so it must be set before the call.
    setObjectStorageHostSuffix(u".store.example"_qs);
    QCOMPARE(isAppMediaSource(source), app);
  }

  void resolvers() {
    setMediaBaseUrl(u"https://srv"_qs);
    const std::vector<MediaRecord> records{{u"k"_qs, u"https://signed/k?ck=abc"_qs, u"image"_qs}};
    const EmbedMediaResolver plain = EmbedMediaResolver::create(records);
    QCOMPARE(plain.display(u"cos://n/k"_qs), u"https://signed/k?ck=abc"_qs);
    QCOMPARE(plain.display(u"/api/media/x"_qs), u"https://srv/api/media/x"_qs);
    // For an unknown key, display hands back the source unchanged, while imageProvider below gives
    // none.
    QCOMPARE(plain.display(u"cos://n/unknown"_qs), u"cos://n/unknown"_qs);
    // Copying trims the path but leaves it relative, whereas display joins it to the base.
    QCOMPARE(plain.copy(u" /api/media/x "_qs), std::optional(u"/api/media/x"_qs));
    QCOMPARE(plain.copy(u"cos://n/k"_qs), std::optional(u"https://signed/k?ck=abc"_qs));
    QCOMPARE(plain.copy(u""_qs), std::nullopt);
    // The cache key equals the ck parameter of the record's signed address.
    QCOMPARE(plain.imageProvider(u"cos://n/k"_qs)->cacheKey, u"abc"_qs);
    QCOMPARE(plain.imageProvider(u"/api/media/x"_qs)->url, QUrl(u"https://srv/api/media/x"_qs));
    QCOMPARE(plain.imageProvider(u"cos://n/unknown"_qs), std::nullopt);
    QCOMPARE(plain.imageProvider(u"data:image/png;base64,eA=="_qs), std::nullopt);

    // With the last argument true, app sources are hidden: copy answers with an empty string,
    // which differs from the nullopt it gives for an empty source. Foreign addresses pass through
    // unchanged.
    const EmbedMediaResolver hiding = EmbedMediaResolver::create(records, std::nullopt, true);
    QCOMPARE(hiding.display(u"cos://n/k"_qs), QString());
    QCOMPARE(hiding.copy(u"/api/media/x"_qs), std::optional(QString()));
    QCOMPARE(hiding.copy(u"https://elsewhere/x"_qs), std::optional(u"https://elsewhere/x"_qs));
  }

  void tableCellImages() {
    setMediaBaseUrl(u"https://srv"_qs);
    const MediaSourceMap map{{u"k"_qs, u"https://signed/k"_qs}};
    QCOMPARE(tableCellImageSource(u"cos://n/k"_qs, map)->url, QUrl(u"https://signed/k"_qs));
    QCOMPARE(tableCellImageSource(u"/api/media/x"_qs, map)->url, QUrl(u"https://srv/api/media/x"_qs));
    QCOMPARE(tableCellImageSource(u"cos://n/other"_qs, map), std::nullopt);
    QCOMPARE(tableCellImageSource(u"data:image/png;base64,eA=="_qs, map), std::nullopt);
  }

  // The resolver itself is discarded; the test is about create storing the trimmed base for later
  // calls.
  void resolverCreationSetsTheBase() {
    EmbedMediaResolver::create({}, u" https://b "_qs);
    QCOMPARE(mediaBaseUrl(), std::optional(u"https://b"_qs));
  }

  void dataImages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decodes");
    // The two bytes are no real PNG, so decoding looks at the declared type and the base64 text,
    // not at the image data.
    QTest::newRow("png") << "data:image/png;base64,aGk=" << QByteArray("hi") << true;
    // An empty payload counts as a failure, not as an image of zero bytes.
    QTest::newRow("nothing after comma") << "data:image/png;base64," << QByteArray() << false;
    QTest::newRow("not base64") << "data:image/png;base64,@@@" << QByteArray() << false;
    QTest::newRow("not an image") << "data:text/plain;base64,aGk=" << QByteArray() << false;
  }
  void dataImages() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodes);
    const auto decoded = decodeDataImageUri(text);
    QCOMPARE(decoded.has_value(), decodes);
    if (decodes) QCOMPARE(*decoded, bytes);
  }
};

QTEST_GUILESS_MAIN(MediaSourcesTest)
#include "test_media_sources.moc"
