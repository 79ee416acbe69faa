// The image size dialog on a rich-text controller with an image embed: the slider mapping, start values,
// sizes applied while the sliders move, reset, confirmation, a vanished embed; screenshots light and dark.
#include <qcoro/qcorotask.h>
#include <QSlider>
#include <QtTest>

#include "frame/views/kit_button.h"
#include "frame/views/snack_bar.h"
#include "image_size_dialog.h"
#include "richtext/editor/rich_text_controller.h"
#include "themed_window.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::richtext;
using namespace vorlen::richtext::editors;
using editor::LeafRef;
using editor::RichTextController;

namespace {

// Shared by the helper that shows the message and the test that looks for it.
const QString kLocateFailure = u"无法定位要操作的媒体"_qs;

Delta documentWithImage() {
  // The text before the image is five characters long, so the image sits at offset 5 with length
  // 1. The other helpers and tests use that 5 directly.
  Json ops =
      Json::array({Json{{"insert", "如图所示："}},
                   Json{{"insert", Json{{"image", "https://cdn.example/a.png"}}}}, Json{{"insert", "\n"}}});
  return *Delta::fromJson(ops);
}

// What an image embed's resize action does with the dialog's reports: the size goes onto the embed it
// was opened for, found again after each change; a vanished embed is reported and nothing changes.
struct SizedEmbed {
  // The controller has to be declared before the leaf, because members are initialised in this
  // order and the leaf is taken from the controller.
  RichTextController controller{documentWithImage()};
  LeafRef leaf = controller.leafAt(5).leaf;
  QWidget* context = nullptr;

  bool format(const Json& style) {
    // The leaf may have moved or gone since the last change, so its offset is asked for each time.
    // No offset means the embed has vanished.
    const auto at = controller.offsetOf(leaf);
    if (!at) {
      views::showMessage(context, kLocateFailure);
      return false;
    }
    // One character is formatted, the embed itself. A null style removes the attribute, and
    // reset() relies on that.
    controller.formatText(*at, 1, Json{{"style", style}});
    leaf = controller.leafAt(*at).leaf;
    return true;
  }
  // Rounds to whole pixels before writing the style, so 320.6 becomes 321. The result of format()
  // is dropped: for a vanished embed the message is the only sign.
  void apply(double width, double height) {
    format(QStringLiteral("width: %1; height: %2;")
               .arg(std::llround(width))
               .arg(std::llround(height))
               .toStdString());
  }
  // The result tells the dialog whether it may close: it stays open after false.
  bool reset() { return format(nullptr); }
  // Reads at the fixed offset 5 and not through the leaf, so it fits only while the image is still
  // there. A missing style and one that is not a string both come back empty.
  QString style() const {
    const Json attributes = controller.attributesAt(5);
    const Json* style =
        attributes.is_object() && attributes.contains("style") ? &attributes["style"] : nullptr;
    return style && style->is_string() ? QString::fromStdString(style->get<std::string>()) : QString();
  }
};

// Holds a window, the document and the running dialog together. The callbacks capture this, so an
// Opened has to stay where it was created and must not be copied or moved.
struct Opened {
  test::ThemedWindow window;
  SizedEmbed embed;
  std::optional<QCoro::Task<void>> showing;
  ImageSizeDialog* dialog = nullptr;

  Opened(std::optional<double> width, std::optional<double> height, bool dark = false) : window(dark) {
    // Set before the dialog opens, since format() needs a place to show its message.
    embed.context = window.page;
    // The task is kept because closed() asks it whether the dialog has finished.
    showing.emplace(openImageSizeDialog(
        window.page, width, height, [this](double w, double h) { embed.apply(w, h); },
        [this] { return embed.reset(); }));
    // The dialog opens before the call first waits.
    dialog = window.scope.findChild<ImageSizeDialog*>();
  }
  bool closed() {
    // Events have to run for the dialog to close. The wait gives up after Qt's default timeout and
    // then returns false.
    return QTest::qWaitFor([this] { return showing->isReady(); });
  }
};

}  // namespace

class ImageSizeDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void sliderMapping_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("fraction");
    QTest::newRow("minimum") << 60.0 << 1280.0 << 0.0;
    QTest::newRow("maximum") << 1280.0 << 1280.0 << 1.0;
    // Halfway in the range: (670 - 60) / (1280 - 60) = 610 / 1220 = 0.5.
    QTest::newRow("between") << 670.0 << 1280.0 << 0.5;
    QTest::newRow("below the minimum") << 10.0 << 1280.0 << 0.0;
    QTest::newRow("above the maximum") << 5000.0 << 1280.0 << 1.0;
    // The maximum is raised to at least 61, one above the minimum. Otherwise the range would be
    // empty and the fraction a division by zero.
    QTest::newRow("screen of 60: maximum 61") << 61.0 << 60.0 << 1.0;
    // With the raised maximum the range is one pixel wide: (60.5 - 60) / (61 - 60) = 0.5.
    QTest::newRow("screen of 0: maximum 61") << 60.5 << 0.0 << 0.5;
  }
  void sliderMapping() {
    QFETCH(double, size);
    QFETCH(double, maximum);
    QFETCH(double, fraction);
    QCOMPARE(sliderFractionForSize(size, 60, maximum), fraction);
    const double back = sizeForSliderFraction(fraction, 60, maximum);
    QVERIFY(std::isfinite(back));
    // The way back gives the size limited to the range and not always the original: 10 returns as
    // 60 and 5000 as 1280.
    QCOMPARE(back, std::clamp(size, 60.0, std::max(maximum, 61.0)));
  }

  void startValues_data() {
    QTest::addColumn<std::optional<double>>("width");
    QTest::addColumn<std::optional<double>>("height");
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("start");
    QTest::addColumn<QSizeF>("maxima");
    QTest::newRow("no stored size") << std::optional<double>() << std::optional<double>() << QSizeF(1280, 800)
                                    << QSizeF(1280, 400) << QSizeF(1280, 800);
    // The fraction of a stored size is kept in the start value; rounding happens only for display
    // and when the size is applied.
    QTest::newRow("stored size") << std::optional(320.6) << std::optional(90.0) << QSizeF(1280, 800)
                                 << QSizeF(320.6, 90) << QSizeF(1280, 800);
    QTest::newRow("clamped") << std::optional(2000.0) << std::optional(10.0) << QSizeF(1280, 800)
                             << QSizeF(1280, 60) << QSizeF(1280, 800);
    // Both sides of the screen are below the minimum, so the sizes start at 60 and the maxima at
    // 61 leave the sliders a range of one.
    QTest::newRow("tiny screen") << std::optional<double>() << std::optional<double>() << QSizeF(50, 30)
                                 << QSizeF(60, 60) << QSizeF(61, 61);
  }
  void startValues() {
    QFETCH(std::optional<double>, width);
    QFETCH(std::optional<double>, height);
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, start);
    QFETCH(QSizeF, maxima);
    const ImageSizeDialogInputs inputs = imageSizeDialogStart(width, height, screen);
    QCOMPARE(QSizeF(inputs.width, inputs.height), start);
    QCOMPARE(QSizeF(inputs.maxWidth, inputs.maxHeight), maxima);
    QCOMPARE(inputs.minWidth, 60.0);
    QCOMPARE(inputs.minHeight, 60.0);
  }

  void eachSliderAppliesItsWholeRangeAtOnce() {
    Opened o(std::nullopt, std::nullopt);
    QVERIFY(o.dialog);
    QCOMPARE(o.dialog->widthValue()->text(), u"1280"_qs);
    QCOMPARE(o.dialog->heightValue()->text(), u"400"_qs);
    // Showing the start values does not write them to the document.
    QVERIFY(o.embed.style().isEmpty());

    // Moving one slider reports both sizes, so the height of 400 is written here although nobody
    // has touched its slider.
    QTest::keyClick(o.dialog->widthSlider(), Qt::Key_Home);
    QCOMPARE(o.embed.style(), u"width: 60; height: 400;"_qs);
    QCOMPARE(o.dialog->widthValue()->text(), u"60"_qs);
    QTest::keyClick(o.dialog->widthSlider(), Qt::Key_End);
    QCOMPARE(o.embed.style(), u"width: 1280; height: 400;"_qs);
    QTest::keyClick(o.dialog->heightSlider(), Qt::Key_End);
    QCOMPARE(o.embed.style(), u"width: 1280; height: 800;"_qs);
    QCOMPARE(o.dialog->heightValue()->text(), u"800"_qs);
    QTest::keyClick(o.dialog->heightSlider(), Qt::Key_Home);
    QCOMPARE(o.embed.style(), u"width: 1280; height: 60;"_qs);
    // A press on the track takes the handle there; dragging carries it on.
    QSlider* slider = o.dialog->widthSlider();
    const int middle = slider->height() / 2;
    // The middle of the track stands for the middle of the range, 670, as in the mapping test.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, middle));
    QCOMPARE(o.embed.style(), u"width: 670; height: 60;"_qs);
    // Forty pixels past the right end the value stops at the maximum.
    QTest::mouseMove(slider, QPoint(slider->width() + 40, middle));
    QCOMPARE(o.embed.style(), u"width: 1280; height: 60;"_qs);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 40, middle));
    // After the release the slider no longer follows the pointer, so a move to the left end leaves
    // the size alone.
    QTest::mouseMove(slider, QPoint(0, middle));
    QCOMPARE(o.embed.style(), u"width: 1280; height: 60;"_qs);
    // The formatting touched only the embed; the five characters before it are unchanged.
    QCOMPARE(o.embed.controller.plainTextOf(o.embed.controller.document()).left(5), u"如图所示："_qs);
  }

  void valuesShowAsWholeNumbers() {
    Opened o(320.6, 180.4);
    QCOMPARE(o.dialog->widthValue()->text(), u"321"_qs);
    QCOMPARE(o.dialog->heightValue()->text(), u"180"_qs);
    QCOMPARE(o.dialog->widthValue()->width(), 56);
    QVERIFY(o.dialog->widthValue()->alignment() & Qt::AlignRight);
    QVERIFY(o.embed.style().isEmpty());  // opening applies nothing
  }

  void resetRemovesTheSizeAndCloses() {
    Opened o(400, 300);
    // The document starts without a style, since 400 and 300 were passed only to the dialog. A
    // size has to be applied first so that the reset has something to remove.
    QTest::keyClick(o.dialog->widthSlider(), Qt::Key_Home);
    QCOMPARE(o.embed.style(), u"width: 60; height: 300;"_qs);
    QCOMPARE(o.dialog->resetButton()->text(), u"恢复自适应"_qs);
    QCOMPARE(o.dialog->resetButton()->variant(), views::ButtonVariant::ghost);
    QTest::mouseClick(o.dialog->resetButton(), Qt::LeftButton);
    QVERIFY(o.closed());
    QVERIFY(o.embed.style().isEmpty());
    // style() is also empty for a null value, so this checks that the key itself is gone. The
    // object test comes first because a leaf without attributes need not yield a JSON object.
    QVERIFY(!o.embed.controller.attributesAt(5).is_object() ||
            !o.embed.controller.attributesAt(5).contains("style"));
  }

  void confirmingOrDismissingKeepsWhatWasApplied_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirm") << true;
    QTest::newRow("escape") << false;
  }
  // Sizes are written while the slider moves, so confirming has nothing left to save and Escape
  // does not take anything back.
  void confirmingOrDismissingKeepsWhatWasApplied() {
    QFETCH(bool, confirm);
    Opened o(400, 300);
    QTest::keyClick(o.dialog->heightSlider(), Qt::Key_End);
    QCOMPARE(o.embed.style(), u"width: 400; height: 800;"_qs);
    if (confirm) {
      QCOMPARE(o.dialog->confirmButton()->text(), u"确定"_qs);
      QTest::mouseClick(o.dialog->confirmButton(), Qt::LeftButton);
    } else {
      QTest::keyClick(o.window.overlay(), Qt::Key_Escape);
    }
    QVERIFY(o.closed());
    QCOMPARE(o.embed.style(), u"width: 400; height: 800;"_qs);
  }

  void aVanishedEmbedIsReportedAndNothingChanges() {
    Opened o(400, 300);
    RichTextController& c = o.embed.controller;
    // Deletes the image behind the open dialog, so the leaf it was opened for no longer exists.
    QVERIFY(c.replaceText(5, 1, QString()));
    const Delta before = c.document();
    // The slider still moves, but apply() finds no embed: a message appears and the document stays
    // equal to the earlier copy.
    QTest::keyClick(o.dialog->widthSlider(), Qt::Key_End);
    QVERIFY(views::SnackBar::current(o.window.page));
    QCOMPARE(views::SnackBar::current(o.window.page)->text(), kLocateFailure);
    QCOMPARE(c.document(), before);
    QVERIFY(!o.showing->isReady());
    QVERIFY(o.dialog->isVisible());
    // Remembered so that the message from the reset can be told from this one. The QPointer turns
    // null if the first bar is deleted in the meantime.
    const QPointer<views::SnackBar> first = views::SnackBar::current(o.window.page);
    QTest::mouseClick(o.dialog->resetButton(), Qt::LeftButton);
    QCOMPARE(c.document(), before);
    // A second failure brings up a bar of its own; the check would fail if the first were merely
    // left standing.
    QVERIFY(views::SnackBar::current(o.window.page) && views::SnackBar::current(o.window.page) != first);
    QVERIFY(!o.showing->isReady());  // still open: nothing was reset
  }

  void looks_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void looks() {
    QFETCH(bool, dark);
    Opened o(640, 360, dark);
    // The screenshot is worth comparing only once the window is really on screen.
    QVERIFY(o.window.exposed);
    QCOMPARE(o.dialog->findChild<QLabel*>(u"title"_qs)->text(), u"调整大小"_qs);
    VORLEN_CHECK_VIEW(&o.window.scope, dark ? u"image-size-dialog-dark"_qs : u"image-size-dialog-light"_qs);
  }
};

// The dialog is made of widgets, so the tests run under a full QApplication.
QTEST_MAIN(ImageSizeDialogTest)
#include "test_image_size_dialog.moc"
