// A spectrum's cover in its edit dialogs: the stored cover's signed address (none without a cover or a
// session), the pencil button only once loaded, and the cover pick with its two toasts: a picked image of
// any size replaces the cover from memory without a dialog, a cancelled pick changes nothing.
#include <QBuffer>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
#include "await_task.h"
#include "dialogs.h"
#include "frame/theme/theme_scope.h"
#include "spectrum/document/spectrum_header_image.h"
#include "spectrum/document/views/spectrum_header_image_editor.h"
#include "stand_in_spectrum.h"
#include "view_checks.h"

using namespace vorlen;
using media::PickedMediaResult;
using spectrum::spectrumHeaderImageProvider;

namespace {

QByteArray pngOf(QSize size, QColor color) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return bytes;
}

// The bytes carry the whole picture. Nothing here writes the named path to disk, so a cover that
// shows up after a pick came from the bytes.
PickedMediaResult pickedPng(QSize size) {
  return PickedMediaResult::picked(
      {pngOf(size, QColor(0x3b, 0x82, 0xf6)), "cover.png", "image/png", "/tmp/cover.png"});
}

// findChildren searches the whole tree below the window and returns hidden labels too, so an empty
// list means that no toast label exists there at all.
QStringList toastTexts(QWidget& window) {
  QStringList texts;
  for (auto* toast : window.findChildren<QLabel*>(QStringLiteral("AppErrorToast"))) texts << toast->text();
  return texts;
}

// Owns the server world, the window and the editor under test. Members are destroyed in reverse
// order, so the world, declared first, outlives the window and its widgets.
struct CoverHost {
  test::SignedInWorld world;
  QWidget window;
  spectrum::SpectrumHeaderImageEditor* editor = nullptr;
  PickedMediaResult next;
  int picks = 0;

  explicit CoverHost(std::optional<QString> themeImage, bool dark = false, bool signedIn = true)
      : world(signedIn) {
    world.server.spectra()[1] = standin::SpectrumState{.id = 1, .themeImage = themeImage, .owner = test::kMe};
    // The author's list names the stored cover.
    standin::spectrumDocumentsOf(world.server).documents[1] =
        standin::StoredSpectrum{.id = 1, .name = "封面题谱"};
    auto* layout = new QVBoxLayout(&window);
    const auto mode = dark ? theme::AppThemeModeOption::dark : theme::AppThemeModeOption::light;
    // The second argument is light in both cases, so the dark rows get their look from the mode
    // alone.
    auto* themed = new theme::ThemeScope(theme::themeFor({.mode = mode}, theme::Brightness::light));
    themed->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(themed);
    // The picker takes the place of a real file choice: it counts the call and returns what next
    // holds at that moment, so a test sets next before it presses. It captures this, so the editor
    // must not outlive the host.
    editor = new spectrum::SpectrumHeaderImageEditor(*world.container, 1,
                                                     [this]() -> QCoro::Task<PickedMediaResult> {
                                                       ++picks;
                                                       co_return next;
                                                     });
    column->addWidget(editor);
    column->addStretch();
    layout->addWidget(themed);
    window.resize(600, 420);
    window.show();
  }
  // Deletes the editor while the container and the fields used by its picker still exist. A
  // deleted widget leaves its parent, so the window does not delete it a second time.
  ~CoverHost() { delete editor; }
  // Null as long as the provider has no entry or its entry has no value, so a test waits for a
  // non-null result before it reads a field.
  const spectrum::SpectrumHeaderImageState* state() {
    const auto* value = world.container->peek(spectrumHeaderImageProvider(1));
    return value ? value->valueOrNull() : nullptr;
  }
  spectrum::SpectrumHeaderImage& holder() {
    return world.container->notifier(spectrumHeaderImageProvider(1));
  }
  void press() {
    // Read before the click, so a pick that runs inside the click itself still counts as new.
    const int before = picks;
    QTest::mouseClick(editor->pickButton(), Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return picks > before; }, 5000);
    // The count rises when the picker starts, before its result is used. The extra event passes
    // let the editor take the result, redraw and show a toast before the caller checks.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
};

}  // namespace

class SpectrumHeaderImageTest : public QObject {
  Q_OBJECT

 private slots:
  void theStoredCoverLoadsThroughItsSignedAddress_data() {
    QTest::addColumn<bool>("hasCover");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("cover") << true << true;
    QTest::newRow("no cover") << false << true;
    QTest::newRow("signed out") << true << false;
  }
  void theStoredCoverLoadsThroughItsSignedAddress() {
    QFETCH(bool, hasCover);
    QFETCH(bool, signedIn);
    CoverHost h(hasCover ? std::optional<QString>("cos://theme/1.png") : std::nullopt, false, signedIn);
    // Loading (a signing call): the skeleton and no button.
    QCOMPARE(bool(h.editor->findChild<QWidget*>("spectrum-header-image-skeleton")), signedIn);
    // Without a session there is no signing call to wait for, so the button is there at once.
    // Signed in, even the row without a cover starts with the skeleton.
    QCOMPARE(bool(h.editor->pickButton()), !signedIn);
    QTRY_VERIFY(h.state());
    QVERIFY(h.editor->pickButton());
    QVERIFY(!h.editor->findChild<QWidget*>("spectrum-header-image-skeleton"));
    QCOMPARE(bool(h.state()->url), hasCover && signedIn);
    // Only a stored cover is signed.
    QCOMPARE(h.world.server.callCount("cos", "getSpectrumThemePicSignedUrl"), hasCover && signedIn ? 1 : 0);
    if (h.state()->url) QVERIFY(h.state()->url->contains("cos/signed?key=cos%3A%2F%2Ftheme%2F1.png"));
    QCOMPARE(h.editor->toolTip(), "上传题谱封面请用 16：9 横图，主体居中，避免展示时裁切或留白。");
    // The box: 0.9 of the width, at most 520, 16:9.
    QCOMPARE(h.editor->heightForWidth(400), 360 * 9 / 16);
    // 0.9 of 1000 is 900, which the limit cuts to 520; the height is then 520 * 9 / 16 = 292 in
    // integer division. At width 400 the limit is not reached: 360 gives 202.
    QCOMPARE(h.editor->heightForWidth(1000), 520 * 9 / 16);
  }

  // Each outcome of the pick: what the holder keeps, what is drawn, which toast shows.
  void thePickKeepsAPickedCoverAndToastsFailures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("toast");
    QTest::newRow("picked") << int(PickedMediaResult::Kind::picked) << "";
    QTest::newRow("cancelled") << int(PickedMediaResult::Kind::cancelled) << "";
    QTest::newRow("unsupported") << int(PickedMediaResult::Kind::unsupported) << "当前运行环境不支持图片选择";
    QTest::newRow("failed") << int(PickedMediaResult::Kind::failed) << "图片选择出错\nPermission denied";
  }
  void thePickKeepsAPickedCoverAndToastsFailures() {
    QFETCH(int, kind);
    QFETCH(QString, toast);
    CoverHost h(std::nullopt);
    QTRY_VERIFY(h.editor->pickButton());
    const auto k = PickedMediaResult::Kind(kind);
    // A picture far over any fee tier: the cover takes no gate and no dialog.
    h.next = k == PickedMediaResult::Kind::picked        ? pickedPng({3000, 1688})
             : k == PickedMediaResult::Kind::unsupported ? PickedMediaResult::unsupported()
             : k == PickedMediaResult::Kind::failed      ? PickedMediaResult::failed("Permission denied")
                                                         : PickedMediaResult::cancelled();
    h.press();
    QVERIFY(!test::anyDialogOpen());
    const bool picked = k == PickedMediaResult::Kind::picked;
    QCOMPARE(bool(h.holder().pickedCoverFile()), picked);
    QCOMPARE(!h.state()->pickedImage.isEmpty(), picked);
    QCOMPARE(h.editor->shownImage().isNull(), !picked);
    if (picked) QCOMPARE(h.editor->shownImage().size(), QSize(3000, 1688));
    // Comparing whole lists also catches a toast shown twice. For a failed pick the picker's own
    // message follows on the second line.
    QCOMPARE(toastTexts(h.window), toast.isEmpty() ? QStringList() : QStringList{toast});
  }

  void aHiddenEditorShowsNoToast() {
    CoverHost h(std::nullopt);
    QTRY_VERIFY(h.editor->pickButton());
    h.next = PickedMediaResult::failed("gone");
    QPointer<QWidget> view(h.editor);
    // Calls the pick directly rather than through the button, so that the picker can hide the
    // window before it returns a failure. When the outcome is handled, the view still exists but
    // is no longer visible.
    auto outcome = test::start(media::pickCoverImage(view,
                                                     [&]() -> QCoro::Task<PickedMediaResult> {
                                                       h.window.hide();
                                                       co_return h.next;
                                                     },
                                                     {}));
    QVERIFY(test::waitDone(*outcome, 5000));
    QCOMPARE(outcome->get(), false);
    QVERIFY(toastTexts(h.window).isEmpty());
  }

  void looksRight_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looksRight() {
    QFETCH(bool, dark);
    CoverHost h(std::nullopt, dark);
    QTRY_VERIFY(h.editor->pickButton());
    // Waiting for the button first keeps the loading skeleton out of this picture. State and theme
    // are both in the name, so the two rows give four separate names.
    const test::ViewReport empty =
        test::checkAndSaveView(&h.window, QString("spectrum-cover-empty-%1").arg(dark ? "dark" : "light"));
    QVERIFY2(empty.ok(), qPrintable(empty.text()));
    h.next = pickedPng({1600, 900});
    h.press();
    const test::ViewReport picked =
        test::checkAndSaveView(&h.window, QString("spectrum-cover-picked-%1").arg(dark ? "dark" : "light"));
    QVERIFY2(picked.ok(), qPrintable(picked.text()));
  }
};

QTEST_MAIN(SpectrumHeaderImageTest)
#include "test_spectrum_header_image.moc"
