// The full-page image: the only sources it takes, the failure texts, loading over loopback with its
// bounds, the loader seam, zooming, going back; screenshots of a loaded and a failed page, light and dark.
#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPainter>
#include <QtTest>

#include "editor_views_style.h"
#include "frame/theme/contrast_roles.h"
#include "frame/views/back_header.h"
#include "resolved_embed_image.h"
#include "themed_window.h"
#include "view_checks.h"
#include "zoomable_image_view.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editors;
using State = ResolvedEmbedImage::State;

namespace {

// The painted picture fills the whole image, so the uninitialised pixels of the new QImage never
// reach the PNG. A tiny size such as 4 × 4 still gives a valid file; the ellipse then has no room,
// which is fine where only the bytes count.
QByteArray pictureBytes(QSize size = {600, 400}) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor(0x1e, 0x88, 0xe5));
  gradient.setColorAt(1, QColor(0xff, 0xb3, 0x00));
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QPen(Qt::white, 6));
  painter.drawEllipse(QRect(QPoint(0, 0), size).adjusted(60, 60, -60, -60));
  // The painter has to let go of the image before it is saved below.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The mirror of what the resolver accepts inline: the image type, the base64 mark, then the
// encoded bytes.
QString dataAddress(const QByteArray& bytes) {
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Files by path on 127.0.0.1; anything else is 404.
struct FileServer {
  QHttpServer http;
  quint16 port = 0;
  QHash<QString, QByteArray> files;
  int requests = 0;
  FileServer() {
    // No routes are registered, so this handler sees each request. It captures this, so a
    // FileServer must stay where it was built.
    http.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
      ++requests;
      const auto it = files.constFind(request.url().path());
      if (it == files.constEnd()) return responder.write(QHttpServerResponder::StatusCode::NotFound);
      responder.write(*it, "image/png");
    });
    // Without a port given, the system picks a free one, so parallel runs do not collide. A failed
    // listen leaves 0, which a test can check before it asks for anything.
    port = http.listen(QHostAddress::LocalHost);
  }
  QString url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
  }
};

// Takes the same way as the app: resolve the source, push the page, then read it back from the top
// of the stack. The raw source goes along as the text a failure may show. Null means that the page
// did not open or that something else is on top.
ResolvedEmbedImage* openedPage(test::ThemedWindow& w, const QString& source, const MediaSourceMap& map = {}) {
  if (!openResolvedEmbedImage(w.page, resolveEmbedImageSource(source, map), source)) return nullptr;
  return qobject_cast<ResolvedEmbedImage*>(w.navigator->currentWidget());
}

// Spins the event loop while it waits, which the loopback tests need: server and page live in this
// one thread, and a plain sleep would stall both. A page that is already loaded or failed returns
// at once; after ten seconds the result is false.
bool settled(ResolvedEmbedImage* page) {
  return QTest::qWaitFor([page] { return page->state() != State::loading; }, 10000);
}

}  // namespace

class ResolvedEmbedImageTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs after each test and each data row. The media address and the fetch outlive a single page,
  // and the fetches installed below may capture locals by reference, so they must be dropped
  // before another test loads an image.
  void cleanup() {
    setMediaBaseUrl(QString());
    setNetworkImageFetch({});
  }

  void onlySafeSourcesResolve_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("network");  // the address fetched; "bytes" for inline data; "" for none
    // The blanks around the address must be gone in the result, while the query stays.
    QTest::newRow("https") << " https://cdn.example/a.png?ck=1 "
                           << "https://cdn.example/a.png?ck=1";
    QTest::newRow("http") << "http://cdn.example/a.png"
                          << "http://cdn.example/a.png";
    QTest::newRow("media path") << "/api/media/k/a.png"
                                << "https://media.example/api/media/k/a.png";
    // The map in the test is keyed by k1 alone, so the lookup has to leave out the owner part of
    // the address.
    QTest::newRow("cos key in the map") << "cos://owner/k1"
                                        << "https://signed.example/k1?sig=x";
    // Two steps: the key gives a media path, and that path is then put behind the media address.
    // The address ends in a slash and the path starts with one, yet the result has a single slash.
    QTest::newRow("cos key mapped to a media path") << "cos://owner/k2"
                                                    << "https://media.example/api/media/k2";
    QTest::newRow("inline image") << dataAddress(pictureBytes({4, 4})) << "bytes";
    QTest::newRow("cos key not in the map") << "cos://owner/zz"
                                            << "";
    // Being in the map is not enough: the mapped value has to pass the same rules as a source
    // given directly.
    QTest::newRow("cos key mapped to a file") << "cos://owner/k3"
                                              << "";
    QTest::newRow("file address") << "file:///etc/passwd"
                                  << "";
    QTest::newRow("local path") << "/home/a/b.png"
                                << "";
    QTest::newRow("relative") << "img/b.png"
                              << "";
    QTest::newRow("no host") << "https:///a.png"
                             << "";
    QTest::newRow("other scheme") << "ftp://cdn.example/a.png"
                                  << "";
    QTest::newRow("inline, not an image") << "data:text/html;base64,PGI+"
                                          << "";
    QTest::newRow("inline, not base64") << "data:image/svg+xml,%3Csvg%3E"
                                        << "";
    // One base64 character carries six bits, less than a byte, so there is nothing to decode.
    QTest::newRow("inline, broken") << "data:image/png;base64,A"
                                    << "";
  }
  void onlySafeSourcesResolve() {
    QFETCH(QString, source);
    QFETCH(QString, network);
    setMediaBaseUrl(u"https://media.example/"_qs);
    const MediaSourceMap map{{u"k1"_qs, u"https://signed.example/k1?sig=x"_qs},
                             {u"k2"_qs, u"/api/media/k2"_qs},
                             {u"k3"_qs, u"file:///tmp/k3.png"_qs}};
    // A resolved source has either bytes or a network address, never both, so each branch below
    // also checks that the other one is unset.
    const auto resolved = resolveEmbedImageSource(source, map);
    if (network.isEmpty()) {
      QVERIFY(!resolved);
    } else if (network == u"bytes") {
      QVERIFY(resolved && resolved->bytes && !resolved->network);
    } else {
      QVERIFY(resolved && resolved->network && !resolved->bytes);
      QCOMPARE(resolved->network->url.toString(), network);
    }
  }

  // The same path resolves in the test above. Here cleanup has emptied the media address, and
  // without it the path has no host to go to.
  void aMediaPathNeedsTheMediaAddress() { QVERIFY(!resolveEmbedImageSource(u"/api/media/k/a.png"_qs)); }

  void inlineImagesAreBounded() {
    // Four base64 characters hold three bytes, so this text decodes to just over the limit. With a
    // limit of 10 it would be (3 + 1) * 4 = 16 characters, or 12 bytes.
    const QString over = u"data:image/png;base64,"_qs + QString((kEmbedImageByteLimit / 3 + 1) * 4, u'A');
    QVERIFY(!resolveEmbedImageSource(over));
    // One bit per pixel and a single colour compress to very little, so the byte limit cannot be
    // what turns this image away.
    QImage huge(8000, 6000, QImage::Format_Mono);
    huge.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    huge.save(&buffer, "PNG");
    QVERIFY(bytes.size() < kEmbedImageByteLimit);
    QVERIFY(decodeEmbedImage(bytes).isNull());  // 48 million pixels
    // The same bytes decode once the pixel bound is raised above 8000 × 6000, which proves that
    // the pixel count caused the refusal.
    QVERIFY(!decodeEmbedImage(bytes, 50'000'000).isNull());
  }

  void withoutASourceThePageSaysSo_data() {
    QTest::addColumn<std::optional<QString>>("sourceText");
    QTest::addColumn<QString>("text");
    QTest::newRow("with the source text")
        << std::optional(u"file:///a.png"_qs) << "图片加载失败: file:///a.png";
    QTest::newRow("without one") << std::optional<QString>() << "图片加载失败: ";
  }
  void withoutASourceThePageSaysSo() {
    QFETCH(std::optional<QString>, sourceText);
    QFETCH(QString, text);
    test::ThemedWindow w;
    // Opening succeeds even with nothing to show: the page itself carries the failure, and the
    // caller gets no error.
    QVERIFY(openResolvedEmbedImage(w.page, std::nullopt, sourceText));
    auto* page = qobject_cast<ResolvedEmbedImage*>(w.navigator->currentWidget());
    QVERIFY(page);
    QCOMPARE(page->state(), State::noSource);
    QCOMPARE(page->failure()->text(), text);
    QCOMPARE(test::textColour(page->failure()), theme::readableText(w.colors(), w.colors().destructive));
    QCOMPARE(page->failure()->font().pixelSize(), style::kImageFailureTextSize);
    // With no source the page goes straight to the failure text, so neither the loading box nor
    // the view exists, but the way back must.
    QVERIFY(!page->loadingBox() && !page->imageView());
    QCOMPARE(page->findChildren<views::HeaderBackButton*>().size(), 1);
  }

  void loadsOverTheNetworkThenZooms() {
    FileServer server;
    QVERIFY(server.port);
    server.files.insert(u"/a.png"_qs, pictureBytes());
    test::ThemedWindow w;
    ResolvedEmbedImage* page = openedPage(w, server.url(u"/a.png"_qs));
    QVERIFY(page);
    // The answer needs the event loop, which has not run since the page opened, so the loading
    // state can still be seen here.
    QCOMPARE(page->state(), State::loading);
    QCOMPARE(page->loadingBox()->size(), QSize(80, 80));
    QVERIFY(settled(page));
    QCOMPARE(page->state(), State::loaded);
    QVERIFY(!page->failure());
    ZoomableImageView* view = page->imageView();
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible());
    // 600 × 400 fits the window: shown at its own size, zoomable up to eight times.
    QCOMPARE(view->zoom(), 1.0);
    QCOMPARE(view->maximumZoom(), 8.0);
    const QPoint centre = view->viewport()->rect().center();
    // An angle delta of 120 is one notch of a common mouse wheel, turned away from the user. The
    // event goes straight to the viewport, so the test does not depend on where the real pointer
    // is.
    QWheelEvent in(centre, view->viewport()->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &in);
    QCOMPARE(view->zoom(), style::kZoomWheelStep);
    // Factors multiply the current zoom and the result is clamped: 100 times the present zoom
    // stops at 8, and 8 * 0.0001 = 0.0008 comes back up to 1, the lower end for an image that
    // fits.
    view->zoomBy(100, centre);
    QCOMPARE(view->zoom(), 8.0);
    view->zoomBy(0.0001, centre);
    QCOMPARE(view->zoom(), 1.0);
  }

  void aLargeImageStartsContained() {
    test::ThemedWindow w(false, {800, 600});
    // This fetch delivers before it returns, so the page is loaded as soon as it is open and no
    // waiting for the state is needed.
    setNetworkImageFetch([](const ImageSource&, QObject*, ImageDelivery deliver) {
      QImage image(3200, 1100, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      deliver(image, QString());
    });
    ResolvedEmbedImage* page = openedPage(w, u"https://cdn.example/wide.png"_qs);
    QVERIFY(page && page->state() == State::loaded);
    QTRY_VERIFY(page->imageView()->isVisible());
    ZoomableImageView* view = page->imageView();
    // The width is the tighter side: a viewport 800 wide gives 800 / 3200 = 0.25, and 1100 * 0.25
    // = 275 fits the height. The comparison is retried because the viewport may get its final size
    // only after the page is shown.
    QTRY_COMPARE(view->zoom(), view->viewport()->width() / 3200.0);
    QCOMPARE(view->minimumZoom(), view->zoom());
  }

  void failuresNameTheirCause_data() {
    QTest::addColumn<QString>("path");  // a path of the server, or an inline address
    QTest::addColumn<QString>("text");  // empty: any description after the colon
    // The wording of a network error is not fixed here, so the test only asks that some text
    // follows the colon.
    QTest::newRow("not found") << "/missing.png"
                               << "";
    QTest::newRow("not an image") << "/text.png"
                                  << "图片加载失败: 无法解码图片";
    QTest::newRow("larger than the bound") << "/huge.png"
                                           << "图片加载失败: 图片过大";
    // Unlike the broken row of the resolver test, this text is valid base64. It therefore resolves
    // and opens a page, and fails only when the bytes are decoded.
    QTest::newRow("inline, undecodable") << "data:image/png;base64,AAAA"
                                         << "图片加载失败: 无法解码图片";
  }
  void failuresNameTheirCause() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    FileServer server;
    server.files.insert(u"/text.png"_qs, "this is no picture");
    // One byte over the limit, the smallest body that must be refused. The size has to be noticed
    // before decoding, or the text would be the one for undecodable images.
    server.files.insert(u"/huge.png"_qs, QByteArray(kEmbedImageByteLimit + 1, 'x'));
    test::ThemedWindow w;
    ResolvedEmbedImage* page = openedPage(w, path.startsWith(u"data:") ? path : server.url(path));
    QVERIFY(page);
    QVERIFY(settled(page));
    QCOMPARE(page->state(), State::failed);
    QVERIFY(!page->imageView() && !page->loadingBox());
    QVERIFY(page->failure()->text().startsWith(u"图片加载失败: "_qs));
    if (text.isEmpty()) {
      QVERIFY(page->failure()->text().size() > u"图片加载失败: "_qs.size());
    } else {
      QCOMPARE(page->failure()->text(), text);
    }
    QCOMPARE(test::textColour(page->failure()), theme::readableText(w.colors(), w.colors().destructive));
  }

  void theInstalledFetchServesAndALatePageIsLeftAlone() {
    test::ThemedWindow w;
    // Holds the callbacks back, so the test decides when an answer arrives and whether its page
    // still exists.
    QList<ImageDelivery> waiting;
    QStringList asked;
    setNetworkImageFetch([&](const ImageSource& source, QObject*, ImageDelivery deliver) {
      asked << source.url.toString();
      waiting << deliver;
    });
    ResolvedEmbedImage* page = openedPage(w, u"https://cdn.example/a.png"_qs);
    QCOMPARE(asked, QStringList{"https://cdn.example/a.png"});
    QCOMPARE(page->state(), State::loading);
    // The page goes away while its request is open; the callback kept in the list outlives it and
    // must not touch the deleted page.
    delete page;
    QImage image(10, 10, QImage::Format_RGB32);
    waiting.takeFirst()(image, QString());  // nothing left to show it: no effect

    ResolvedEmbedImage* second = openedPage(w, u"https://cdn.example/b.png"_qs);
    // The first callback has been taken out, so this one belongs to the second page. A null image
    // marks the failure, and the text given with it lands behind the usual prefix.
    waiting.takeFirst()(QImage(), u"连接已断开"_qs);
    QCOMPARE(second->state(), State::failed);
    QCOMPARE(second->failure()->text(), u"图片加载失败: 连接已断开"_qs);
  }

  void backLeavesThePage() {
    test::ThemedWindow w;
    // The mouse and key events below need a window that is really on screen.
    QVERIFY(w.exposed);
    QVERIFY(openResolvedEmbedImage(w.page, std::nullopt, u"x"_qs));
    // The page the window started with is the first, the opened image the second.
    QCOMPARE(w.navigator->depth(), 2);
    auto* back = w.navigator->currentWidget()->findChild<views::HeaderBackButton*>();
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_COMPARE(w.navigator->depth(), 1);

    // Opened again because the click has already closed the first one; Escape has to lead back in
    // the same way.
    QVERIFY(openResolvedEmbedImage(w.page, std::nullopt, u"x"_qs));
    QTest::keyClick(w.navigator->currentWidget(), Qt::Key_Escape);
    QTRY_COMPARE(w.navigator->depth(), 1);

    // A widget outside any page stack has nowhere to open the image, so the call reports false.
    QWidget alone;
    QVERIFY(!openResolvedEmbedImage(&alone, std::nullopt, u"x"_qs));
  }

  void looks_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("loads");
    QTest::newRow("loaded light") << false << true;
    QTest::newRow("loaded dark") << true << true;
    QTest::newRow("failed light") << false << false;
    QTest::newRow("failed dark") << true << false;
  }
  void looks() {
    QFETCH(bool, dark);
    QFETCH(bool, loads);
    test::ThemedWindow w(dark, {1000, 700});
    QVERIFY(w.exposed);
    // Both sources are inline, so the screenshots need no server and do not depend on the wording
    // of a network error.
    ResolvedEmbedImage* page =
        openedPage(w, loads ? dataAddress(pictureBytes()) : u"data:image/png;base64,AAAA"_qs);
    QVERIFY(settled(page));
    QCOMPARE(page->state(), loads ? State::loaded : State::failed);
    // Each row gets its own name, for example resolved-embed-image-failed-dark.
    VORLEN_CHECK_VIEW(&w.scope,
                      QStringLiteral("resolved-embed-image-%1-%2")
                          .arg(loads ? u"loaded"_qs : u"failed"_qs, dark ? u"dark"_qs : u"light"_qs));
  }
};

QTEST_MAIN(ResolvedEmbedImageTest)
#include "test_resolved_embed_image.moc"
