// The spectrum card's cover against the stand-in: no request without a cover reference, an id or a
// signed-in user; one request per key set; skeleton, placeholder, failed icon and the picture kept at its
// own size or scaled down; the height clamp and the title layout; pictures light and dark.
#include <QBuffer>
#include <QHBoxLayout>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "../../richtext/media_embeds/media_embed_fixtures.h"
#include "frame/helpers/app_log.h"
#include "frame/state/state_scope.h"
#include "frame/theme/theme_scope.h"
#include "media/network_image_loader.h"
#include "node/cards/spectrum_card_cover.h"
#include "signed_in_world.h"
#include "stand_in_media.h"
#include "stand_in_server.h"
#include "view_checks.h"

using namespace vorlen;
using node_cards::SpectrumCardCover;
using Shown = SpectrumCardCover::Shown;

namespace {

Spectrum spectrumOf(std::optional<qint64> id, std::optional<QString> themeImage) {
  Spectrum s;
  s.id = id;
  s.spectrumName = QStringLiteral("二次函数");
  s.themeImage = std::move(themeImage);
  return s;
}

// The member order matters at the end: the window with its covers is destroyed first, then the
// loader, its cache folder and last the world with the container that the covers use.
struct CoverWorld {
  test::SignedInWorld world;
  QTemporaryDir cache;
  std::unique_ptr<media::NetworkImageLoader> images;
  QWidget window;
  QHBoxLayout* row = nullptr;

  explicit CoverWorld(bool signedIn = true, bool dark = false) : world(signedIn) {
    // A loader over an empty folder, so no picture cached by another test can answer in place of
    // the server.
    images = std::make_unique<media::NetworkImageLoader>(cache.path());
    // The global loader is a bare pointer and ownership stays with this struct, so the destructor
    // has to set it back to null before the loader goes.
    media::setNetworkImageLoader(images.get());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scope = new state::StateScope(world.container.get());
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    row = new QHBoxLayout(themed);
    row->setContentsMargins(12, 12, 12, 12);
    scopeLayout->addWidget(themed);
    layout->addWidget(scope);
    window.resize(900, 340);
    window.show();
    // A failed QVERIFY in a constructor would merely leave the constructor and let the test go on,
    // so this ends the run instead.
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window was not exposed");
  }
  ~CoverWorld() { media::setNetworkImageLoader(nullptr); }

  // The layout gives the cover to the themed widget as its parent. The returned pointer is not
  // owned by the caller and is valid until the window goes.
  SpectrumCardCover* add(const Spectrum& spectrum) {
    auto* cover = new SpectrumCardCover(*world.container, spectrum);
    row->addWidget(cover);
    return cover;
  }
  // Counts the requests for an address, not the downloads of the picture itself.
  int requests() const { return world.server.callCount("cos", "getSpectrumThemePicSignedUrl"); }
  // The spectrum's cover address answers a stored picture of this size (none: no address).
  void serveCover(std::optional<QSize> size) {
    standin::ObjectStore& store = standin::objectStoreOf(world.server);
    if (size)
      store.objects.insert(standin::ObjectStore::objectId(1, "cover.png"),
                           {test::pngBytes(*size, QColor(60, 140, 90)), "image/png"});
    world.server.on(
        QStringLiteral("cos"), QStringLiteral("getSpectrumThemePicSignedUrl"),
        [this, size](const standin::Call&) {
          if (!size) return Json();
          return Json(toStdString(
              standin::objectStoreOf(world.server).signedAddress(world.server.url(), "GET", 1, "cover.png")));
        });
  }
  void seedSpectrum() {
    standin::SpectrumState s;
    s.id = 1;
    s.themeImage = QStringLiteral("cos://theme/1.png");
    s.owner = test::kMe;
    world.server.spectra()[1] = s;
  }
};

// Returns as soon as the state is seen, at once if the cover is already in it. A state that is
// merely passed through counts too, so this does not prove that the cover stays there.
bool settlesOn(SpectrumCardCover* cover, Shown shown) {
  return QTest::qWaitFor([&] { return cover->shown() == shown; }, 5000);
}

}  // namespace

class SpectrumCardCoverTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows fix both bounds, 80 and 292.5, and one value between them: 300 gives 180.
  void theCoverHeightIsClamped_data() {
    QTest::addColumn<double>("maxHeight");
    QTest::addColumn<double>("height");
    QTest::newRow("unbounded") << qInf() << 292.5;
    // Comparisons with NaN are false, so a plain clamp could let it through or depend on the order
    // of its arguments. It must count as unbounded.
    QTest::newRow("not a number") << qQNaN() << 292.5;
    QTest::newRow("150 raised to the least") << 150.0 << 80.0;
    QTest::newRow("300") << 300.0 << 180.0;
    QTest::newRow("500 cut to the most") << 500.0 << 292.5;
  }
  void theCoverHeightIsClamped() {
    QFETCH(double, maxHeight);
    QFETCH(double, height);
    QCOMPARE(node_cards::coverHeightFor(maxHeight), height);
  }

  // The rows stand on both sides of two limits: from 300 on there is one line, below it two, and
  // below 200 the text also shrinks from 16 to 14.
  void theTitleLayoutFollowsTheWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<int>("size");
    QTest::newRow("300") << 300 << true << 16;
    QTest::newRow("299") << 299 << false << 16;
    QTest::newRow("200") << 200 << false << 16;
    QTest::newRow("199") << 199 << false << 14;
  }
  void theTitleLayoutFollowsTheWidth() {
    QFETCH(int, width);
    QFETCH(bool, oneLine);
    QFETCH(int, size);
    const node_cards::CardTitleLayout layout = node_cards::cardTitleLayoutFor(width);
    QCOMPARE(layout.oneLine, oneLine);
    QCOMPARE(layout.maxLines, oneLine ? 1 : 2);
    QCOMPARE(layout.textSize, size);
    // An unknown width is treated like a wide one.
    QVERIFY(node_cards::cardTitleLayoutFor(std::nullopt).oneLine);
  }

  // Blank or missing cover references and a missing id send nothing and show the 50 placeholder.
  void noCoverSendsNothing_data() {
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::addColumn<std::optional<QString>>("themeImage");
    // A reference of nothing but white space counts as no reference.
    QTest::newRow("white space") << std::optional<qint64>(1) << std::optional<QString>(" \t");
    QTest::newRow("no reference") << std::optional<qint64>(1) << std::optional<QString>();
    QTest::newRow("no id") << std::optional<qint64>() << std::optional<QString>("cos://theme/1.png");
  }
  void noCoverSendsNothing() {
    QFETCH(std::optional<qint64>, id);
    QFETCH(std::optional<QString>, themeImage);
    // The user is signed in here, so a missing request can come only from the missing id or
    // reference.
    CoverWorld w;
    SpectrumCardCover* cover = w.add(spectrumOf(id, themeImage));
    // Lets work that the cover may have queued run before the requests are counted.
    QCoreApplication::processEvents();
    QCOMPARE(cover->shown(), Shown::placeholder);
    // The size tells two placeholders apart: 50 when there is no cover to ask for, 48 once an
    // address has been asked for.
    QCOMPARE(cover->placeholderIconSize(), 50);
    QVERIFY(cover->findChild<QWidget*>("spectrum_card_placeholder"));
    QCOMPARE(w.requests(), 0);
  }

  // Signed out nothing is asked; a sign-in asks once, rebuilds with the same keys ask nothing more, and
  // a changed reference asks again. The stand-in's default address serves no picture: the failed icon.
  void oneRequestPerKeySet() {
    QStringList log;
    // The sink refers to the local list, so the previous sink must be back in place before the
    // list goes.
    const AppLogSink previous = setAppLogSink([&log](const QString& line) { log << line; });
    CoverWorld w(false);
    w.seedSpectrum();
    SpectrumCardCover* cover = w.add(spectrumOf(1, "cos://theme/1.png"));
    QCOMPARE(cover->shown(), Shown::placeholder);
    // The cover already stands in the window when the user signs in. It must notice this by itself
    // and go to the skeleton without a new setSpectrum().
    test::runTask(w.world.session.updateSignedInUser(w.world.server.auth().issueSession(test::kMe)));
    QVERIFY(cover->findChild<QWidget*>("spectrum_card_cover_skeleton"));
    QVERIFY(settlesOn(cover, Shown::failed));
    QCOMPARE(cover->placeholderIconSize(), 48);
    QCOMPARE(w.requests(), 1);
    // The same id and reference again: the count must stay at 1. The changed reference below
    // brings it to 2.
    cover->setSpectrum(spectrumOf(1, "cos://theme/1.png"));
    QCoreApplication::processEvents();
    QCOMPARE(w.requests(), 1);
    cover->setSpectrum(spectrumOf(1, "cos://theme/1b.png"));
    QVERIFY(settlesOn(cover, Shown::failed));
    QCOMPARE(w.requests(), 2);
    setAppLogSink(previous);
    // Looks only for lines that name the cover; the whole log is printed on failure to show what
    // else happened.
    QVERIFY2(log.filter("SpectrumCardCover").isEmpty(), qPrintable(log.join('\n')));
  }

  // No address, or a failed request: the 48 placeholder and nothing logged.
  void noAddressShowsThePlaceholder() {
    QStringList log;
    const AppLogSink previous = setAppLogSink([&log](const QString& line) { log << line; });
    {
      // Each world ends with its block, so lines logged while it is torn down still reach the
      // sink.
      CoverWorld w;
      w.serveCover(std::nullopt);
      SpectrumCardCover* cover = w.add(spectrumOf(1, "cos://theme/1.png"));
      // A cover with an id and a reference starts as a skeleton, so reaching the placeholder means
      // that the answer has been handled.
      QVERIFY(settlesOn(cover, Shown::placeholder));
      QCOMPARE(cover->placeholderIconSize(), 48);
    }
    {
      CoverWorld w;
      // Here the request itself fails with status 500, which must look the same as an answer
      // without an address.
      w.world.server.on(QStringLiteral("cos"), QStringLiteral("getSpectrumThemePicSignedUrl"),
                        [](const standin::Call&) -> Json { throw standin::Failure(500, "{}"); });
      SpectrumCardCover* cover = w.add(spectrumOf(1, "cos://theme/1.png"));
      QVERIFY(settlesOn(cover, Shown::placeholder));
      QCOMPARE(cover->placeholderIconSize(), 48);
    }
    setAppLogSink(previous);
    QVERIFY2(log.filter("SpectrumCardCover").isEmpty(), qPrintable(log.join('\n')));
  }

  // The skeleton stands only while the address is asked; then the placeholder at 48 until the picture
  // is there, also for a picture that never arrives.
  void thePlaceholderWaitsForThePicture() {
    {
      CoverWorld w;
      w.serveCover(QSize(200, 100));
      SpectrumCardCover* cover = w.add(spectrumOf(1, "cos://theme/1.png"));
      // No event loop has run since add(), so the answer cannot have been handled yet.
      QCOMPARE(cover->shown(), Shown::skeleton);
      QList<Shown> seen;
      QList<int> sizes;
      // Connected after the cover was built, so the first skeleton is not in the list. The icon
      // size is read inside the slot because it belongs to that moment.
      connect(cover, &SpectrumCardCover::shownChanged, cover, [&](Shown shown) {
        seen << shown;
        sizes << cover->placeholderIconSize();
      });
      QVERIFY(settlesOn(cover, Shown::picture));
      // Exactly two steps: a repeated placeholder or a way back to the skeleton would fail here.
      QCOMPARE(seen, (QList<Shown>{Shown::placeholder, Shown::picture}));
      QCOMPARE(sizes.first(), 48);
    }
    {
      // A server that takes the picture's request and never answers.
      QTcpServer silent;
      QVERIFY(silent.listen(QHostAddress::LocalHost));
      // The accepted sockets are neither read nor closed, so the download stays open without an
      // answer or an error.
      QList<QTcpSocket*> held;
      connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) held << socket;
      });
      // Declared after the silent server and so destroyed before it, while the download is still
      // hanging.
      CoverWorld w;
      const QString address = QStringLiteral("http://127.0.0.1:%1/cover.png").arg(silent.serverPort());
      w.world.server.on(QStringLiteral("cos"), QStringLiteral("getSpectrumThemePicSignedUrl"),
                        [address](const standin::Call&) { return Json(toStdString(address)); });
      SpectrumCardCover* cover = w.add(spectrumOf(1, "cos://theme/1.png"));
      // Once a connection has arrived the address has been answered and the download has begun, so
      // the placeholder checked next is the one that waits for the picture.
      QVERIFY(QTest::qWaitFor([&] { return !held.isEmpty(); }, 8000));
      QCOMPARE(cover->shown(), Shown::placeholder);
      QCOMPARE(cover->placeholderIconSize(), 48);
    }
  }

  // A small picture keeps its size, centred; a large one is scaled down into 520 × h.
  void thePictureIsNeverEnlarged_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("drawn");
    QTest::newRow("small") << QSize(200, 100) << QSize(200, 100);
    // 1040 is halved to 520, and 400 with it to 200, which fits under the height of the cover. The
    // small picture would have room to grow but must not.
    QTest::newRow("large") << QSize(1040, 400) << QSize(520, 200);
  }
  void thePictureIsNeverEnlarged() {
    QFETCH(QSize, picture);
    QFETCH(QSize, drawn);
    CoverWorld w;
    w.serveCover(picture);
    SpectrumCardCover* cover = w.add(spectrumOf(1, "cos://theme/1.png"));
    // Wider than the 520 a picture may take, so space is left at both sides and the centring can
    // be measured.
    cover->setFixedWidth(600);
    QVERIFY(settlesOn(cover, Shown::picture));
    // With no available height set the cover takes the greatest height, 292.5, rounded up to 293
    // pixels.
    QCOMPARE(cover->height(), 293);
    const QImage grabbed = cover->grab().toImage();
    // The drawn box: the rows and columns that hold the picture's colour.
    QRect box;
    // The box grows by one pixel at a time from an empty rectangle. Only the exact colour counts,
    // so pixels blended at the edges are left out, and the checks below allow a difference of 2.
    for (int y = 0; y < grabbed.height(); ++y)
      for (int x = 0; x < grabbed.width(); ++x)
        if (grabbed.pixelColor(x, y) == QColor(60, 140, 90)) box |= QRect(x, y, 1, 1);
    QVERIFY(std::abs(box.width() - drawn.width()) <= 2 && std::abs(box.height() - drawn.height()) <= 2);
    QVERIFY(std::abs(box.center().x() - cover->width() / 2) <= 2);
  }

  void theCoversLook_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theCoversLook() {
    QFETCH(bool, dark);
    CoverWorld w(true, dark);
    w.seedSpectrum();
    SpectrumCardCover* none = w.add(spectrumOf(2, std::nullopt));
    SpectrumCardCover* failed = w.add(spectrumOf(1, "cos://theme/1.png"));
    // This cover must be finished before serveCover() changes the answer, or it could get the
    // picture meant for the third one.
    QVERIFY(settlesOn(failed, Shown::failed));
    w.serveCover(QSize(320, 180));
    SpectrumCardCover* shown = w.add(spectrumOf(1, "cos://theme/2.png"));
    QVERIFY(settlesOn(shown, Shown::picture));
    // Makes the three covers equally high for the picture; 300 of available height gives 180, as
    // in the clamp rows.
    for (SpectrumCardCover* cover : {none, failed, shown}) cover->setAvailableHeight(300);
    QCoreApplication::processEvents();
    QCOMPARE(shown->height(), 180);
    VORLEN_CHECK_VIEW(&w.window, QStringLiteral("spectrum-card-covers-%1").arg(dark ? "dark" : "light"));
  }
};

// The covers are real widgets in a window, so this test needs the main with a full application.
QTEST_MAIN(SpectrumCardCoverTest)
#include "test_spectrum_card_cover.moc"
