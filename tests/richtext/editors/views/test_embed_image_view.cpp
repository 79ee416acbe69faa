// The image of an image embed: its box while loading, once loaded and after a failure.
#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

#include "embed_image_view.h"

using namespace vorlen::richtext::editors;

namespace {

// Encodes a plain image as PNG in memory and wraps it in a data URI, so the view goes through real
// decoding without a file or a network.
std::optional<EmbedImageSource> pngOf(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer must be open for writing before save() can put the PNG into it.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return resolveEmbedImageSource(QStringLiteral("data:image/png;base64,") +
                                 QString::fromLatin1(bytes.toBase64()));
}

}  // namespace

class EmbedImageViewTest : public QObject {
  Q_OBJECT
 private slots:
  void sizes_data() {
    QTest::addColumn<std::optional<double>>("width");
    QTest::addColumn<std::optional<double>>("height");
    QTest::addColumn<QSize>("loading");
    QTest::addColumn<QSize>("loaded");
    // The test image is 40 by 20. A missing side is 80 while loading and afterwards follows from
    // the ratio: width 60 gives height 30, height 10 gives width 20.
    QTest::newRow("no size") << std::optional<double>() << std::optional<double>() << QSize(80, 80)
                             << QSize(40, 20);
    QTest::newRow("both") << std::optional<double>(100) << std::optional<double>(30) << QSize(100, 30)
                          << QSize(100, 30);
    QTest::newRow("width only") << std::optional<double>(60) << std::optional<double>() << QSize(60, 80)
                                << QSize(60, 30);
    QTest::newRow("height only") << std::optional<double>() << std::optional<double>(10) << QSize(80, 10)
                                 << QSize(20, 10);
  }
  void sizes() {
    QFETCH(std::optional<double>, width);
    QFETCH(std::optional<double>, height);
    QFETCH(QSize, loading);
    QFETCH(QSize, loaded);
    EmbedImageView view(pngOf({40, 20}), width, height);
    // The spy is attached before any events are processed, so it does not miss the end of the
    // loading.
    QSignalSpy settled(&view, &EmbedImageView::settled);
    QCOMPARE(view.state(), EmbedImageView::State::loading);
    QCOMPARE(view.sizeHint(), loading);
    QVERIFY(settled.wait(5000));
    QCOMPARE(view.state(), EmbedImageView::State::loaded);
    QCOMPARE(view.sizeHint(), loaded);
    // Dropping the requested size brings back the image's own size at once, without another wait.
    view.setImageSize(std::nullopt, std::nullopt);
    QCOMPARE(view.sizeHint(), QSize(40, 20));
  }

  void failures() {
    // With no source there is nothing to wait for: the view has failed as soon as it is built and
    // keeps the 80 by 80 box.
    EmbedImageView none(std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(none.state(), EmbedImageView::State::failed);
    QCOMPARE(none.sizeHint(), QSize(80, 80));
    // Valid base64, but the three bytes it yields are no PNG.
    EmbedImageView broken(resolveEmbedImageSource(QStringLiteral("data:image/png;base64,AAAA")), 50.0, 50.0);
    QSignalSpy settled(&broken, &EmbedImageView::settled);
    // The failure may come during construction or later. Waiting for a signal that has already
    // passed would only run into the timeout.
    if (broken.state() == EmbedImageView::State::loading) QVERIFY(settled.wait(5000));
    QCOMPARE(broken.state(), EmbedImageView::State::failed);
    // A failed image keeps the requested box, so the text around it does not jump.
    QCOMPARE(broken.sizeHint(), QSize(50, 50));
  }
};

QTEST_MAIN(EmbedImageViewTest)
#include "test_embed_image_view.moc"
