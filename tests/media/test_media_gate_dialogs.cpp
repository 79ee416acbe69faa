// The dialogs of picked media as a person meets them: their titles, lines and warning lines, the buttons
// and keys that answer them, the compression choice with its thumbnails, the nested advice and rate
// table, the gate running through them, and the file dialog behind the pickers. Each dialog is looked
// at in light and dark.
#include <sys/mman.h>

#include <QDataStream>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "await_task.h"
#include "dialogs.h"
#include "file_dialogs.h"
#include "frame/helpers/app_log.h"
#include "media/image_compression.h"
#include "media/media_fees.h"
#include "media/views/media_file_pickers.h"
#include "media/views/media_gate_dialogs.h"
#include "view_checks.h"
#include "view_host.h"

using namespace vorlen;
using namespace vorlen::media;

namespace {

// The 64-bit type carries over to products such as 120 * kMb, so the sizes below are computed in
// 64 bits and match the qint64 parameters.
constexpr qint64 kMb = kBytesPerMegabyte;

// Labels that are hidden, themselves or through a hidden parent, are left out, so a line found
// here is one a person could read.
QStringList labelTexts(QWidget* dialog) {
  QStringList texts;
  for (auto* label : dialog->findChildren<QLabel*>())
    if (label->isVisible()) texts << label->text();
  return texts;
}

// A missing label and an empty one both give an empty string. That is why the tests can expect
// QString() where no warning line is due, whichever way the dialog leaves it out.
QString textOf(QWidget* dialog, const QString& name) {
  auto* label = dialog->findChild<QLabel*>(name);
  return label ? label->text() : QString();
}

// The outcome of the wait is dropped on purpose: the caller gets whatever the last lookup found,
// null if there was no such dialog after five seconds, and checks it with QVERIFY.
QWidget* waitForDialog(const QString& name) {
  QWidget* dialog = nullptr;
  (void)QTest::qWaitFor(
      [&] {
        // Looked up anew on each round, since the coroutine that opens the dialog may create it
        // only after the waiting has begun.
        dialog = test::openDialogNamed(name);
        return dialog && dialog->isVisible();
      },
      5000);
  return dialog;
}

// QVERIFY2 returns from this helper alone, not from the calling test. A button that does not turn
// up is recorded as a failure here, and the caller runs on to its own wait for an answer.
void click(const QString& button) {
  QAbstractButton* target = nullptr;
  QVERIFY2(QTest::qWaitFor(
               [&] {
                 target = test::buttonInOpenDialog(button);
                 return target && target->isVisible();
               },
               5000),
           qPrintable(button));
  QTest::mouseClick(target, Qt::LeftButton);
}

// Sends the key to the first overlay that is not closed and stops there, so one call answers at
// most one dialog; with none open it does nothing. The callers have a single dialog open, hence
// the order of the search does not matter to them.
void pressEscape() {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* overlay : top->findChildren<views::ModalOverlay*>())
      if (!overlay->isClosed()) {
        // The key goes straight to the overlay, which spares the tests from depending on which
        // widget holds the focus.
        QTest::keyClick(overlay, Qt::Key_Escape);
        return;
      }
}

// A photo-like picture (gradients and noise) that JPEG and PNG cannot shrink to nothing.
QImage photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A fixed seed gives the same pixels on every run, so encoded sizes, fees and size texts
  // computed from the picture are repeatable.
  quint32 seed = 7;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps at 32 bits by definition, which this generator step relies on.
      seed = seed * 1664525u + 1013904223u;
      // Keeping the top six of 32 bits gives noise from 0 to 63.
      const int noise = int(seed >> 26);
      // The mask wraps a channel instead of clamping it. At x = 399 of 400 the red gradient is 399
      // * 255 / 400 = 254; with noise 63 that makes 317, stored as 61.
      image.setPixel(
          x, y,
          qRgb((x * 255 / width + noise) & 255, (y * 255 / height + noise) & 255, (x + y + noise) & 255));
    }
  return image;
}

// A quality of -1 leaves the choice to Qt's default for the format. The buffer writes into the
// local array, which is then returned, so the bytes are exactly what a file of that format would
// hold.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

// Zero bytes one over the upload limit without using that memory: untouched pages.
QByteArray overLimitBytes() {
  // The static makes the mapping happen once per process, and it is never unmapped. It has to
  // stay: the arrays returned below point into these pages without owning them.
  static const char* pages = [] {
    void* mapped =
        mmap(nullptr, size_t(kMediaUploadLimitBytes + 1), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mmap returns MAP_FAILED, which is not a null pointer, so a null check would miss
    // it.
    if (mapped == MAP_FAILED) qFatal("no address space for the large file");
    return static_cast<const char*>(mapped);
  }();
  // fromRawData makes no copy, so the array costs next to nothing until someone changes it. Any
  // write or detach would copy more than the whole upload limit into real memory; keep uses of it
  // read-only.
  return QByteArray::fromRawData(pages, kMediaUploadLimitBytes + 1);
}

// The CRC-32 that PNG asks for at the end of a chunk: the register starts with all bits set and is
// inverted at the end. A decoder may reject a chunk whose checksum is off, so it is computed and
// not faked.
quint32 crc32Of(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    // The cast matters where char is signed: a byte such as 0x89 would otherwise be extended to
    // 0xFFFFFF89 and disturb the upper bits.
    crc ^= quint8(byte);
    // Subtracting the low bit from zero gives a mask: 1 becomes 0xFFFFFFFF and lets the polynomial
    // through, 0 stays 0 and leaves a plain shift.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims that size, with a few pixel rows of data: cheap to write, costly to decode.
QByteArray pngClaiming(quint32 width, quint32 height) {
  // Lays out one PNG chunk: length, type, data, checksum. The length counts the data alone while
  // the checksum covers type and data, so IEND, which has no data, gets length 0 and is still 12
  // bytes long.
  const auto chunk = [](const QByteArray& type, const QByteArray& data) {
    const QByteArray body = type + data;
    QByteArray out;
    // QDataStream writes big-endian by default, which is the byte order PNG uses for its numbers.
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(data.size());
    // writeRawData puts down the bare bytes; streaming the QByteArray with << would add a length
    // of its own in front.
    stream.writeRawData(body.constData(), int(body.size()));
    stream << crc32Of(body);
    return out;
  };
  QByteArray header;
  QDataStream fields(&header, QIODevice::WriteOnly);
  // Two sizes of four bytes and five single bytes make the 13 that IHDR must have: 8 bits per
  // channel, colour type 2 for RGB, then the default compression, filter and no interlacing. At
  // width 60000 the pixel data below is 720000 zero bytes, just short of four rows, since each row
  // is 180001 bytes with its filter byte.
  fields << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
  // qCompress puts the length before the zlib stream.
  const QByteArray pixels = qCompress(QByteArray(int(width) * 3 * 4, '\0')).mid(4);
  // The signature comes first, then IHDR ahead of the other chunks and IEND last, as the format
  // requires.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels) +
         chunk("IEND", {});
}

// Wraps a ready result as the task a picker has to return. The result is taken by value, so it
// lives in the coroutine's own frame and does not depend on the caller's temporary.
QCoro::Task<PickedMediaResult> pickedNow(PickedMediaResult result) {
  co_return result;
}

// A themed window with one empty widget in it. The dialogs and pickers under test get screen as
// the widget they open from, so the theme they show is the one given here.
struct DialogHost {
  test::ViewHost host;
  QWidget* screen;
  explicit DialogHost(bool dark = false) : host(dark, {720, 760}) {
    // host is complete by now because members are built before the constructor body; screen can
    // therefore be assigned here without an initializer.
    screen = host.add(new QWidget);
    host.finish();
    host.settle();
  }
};

}  // namespace

// The dialog tests share one pattern: start the coroutine and keep its outcome, wait for the
// dialog by object name, check its labels, answer it by button or key, wait until the outcome is
// done and only then read it. Starting does not block, which is what lets the same thread act as
// the person who answers.
class MediaGateDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  // Fees are whole units worth 0.20 points each: 3 reads as 0.60, 15 as 3.00, 35 as 7.00. A fee of
  // 20 warns for the 120 MB image but not for the 30 MB video, so the fee alone does not decide
  // the warning. The added words about a one-time charge by size belong to the video rows.
  void feeConfirmationReadsByFeeAndKind_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("fee");
    QTest::addColumn<bool>("isVideo");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("feeLine");
    QTest::addColumn<bool>("warning");
    QTest::newRow("a 3 MiB video") << 3 * kMb << 3 << true << "确认上传"
                                   << "上传将消耗：0.60 积分（视频按体积一次性收取）" << false;
    QTest::newRow("a 60 MB image") << 60 * kMb << 15 << false << "确认上传"
                                   << "上传将消耗：3.00 积分" << false;
    QTest::newRow("a 120 MB image") << 120 * kMb << 20 << false << "费用较高"
                                    << "上传将消耗：4.00 积分" << true;
    QTest::newRow("a video at fee 35") << 60 * kMb << 35 << true << "费用较高"
                                       << "上传将消耗：7.00 积分（视频按体积一次性收取）" << true;
    QTest::newRow("a video at fee 20") << 30 * kMb << 20 << true << "确认上传"
                                       << "上传将消耗：4.00 积分（视频按体积一次性收取）" << false;
  }
  void feeConfirmationReadsByFeeAndKind() {
    QFETCH(qint64, size);
    QFETCH(int, fee);
    QFETCH(bool, isVideo);
    QFETCH(QString, title);
    QFETCH(QString, feeLine);
    QFETCH(bool, warning);
    DialogHost h;
    auto answer = test::start(showUploadFeeConfirmation(h.screen, size, fee, isVideo));
    QWidget* dialog = waitForDialog("upload-fee-dialog");
    QVERIFY(dialog);
    QCOMPARE(textOf(dialog, "title"), title);
    // The size is compared through formatFileSize, so this line checks that the dialog passes the
    // size on; literal size texts are checked with the too-large dialog.
    QCOMPARE(textOf(dialog, "fee-size"), QStringLiteral("文件大小：") + formatFileSize(size));
    QCOMPARE(textOf(dialog, "fee-points"), feeLine);
    QCOMPARE(textOf(dialog, "fee-warning"), warning ? QStringLiteral("该费用偏高，请确认后继续") : QString());
    click("fee-confirm");
    QVERIFY(test::waitDone(*answer, 5000));
    QCOMPARE(answer->get(), true);
  }

  // "取消" and Escape both decline.
  void declinedConfirmationsGiveFalse() {
    DialogHost h;
    // Both ways of declining run against the same host, one after the other.
    for (const bool byKey : {false, true}) {
      auto answer = test::start(showUploadFeeConfirmation(h.screen, 3 * kMb, 1, false));
      QVERIFY(waitForDialog("upload-fee-dialog"));
      if (byKey)
        pressEscape();
      else
        click("fee-cancel");
      QVERIFY(test::waitDone(*answer, 5000));
      QCOMPARE(answer->get(), false);
      // The second round looks for a dialog of the same name, so the first has to be gone before
      // it starts; otherwise the lookup could find the old one.
      QVERIFY(test::dialogsSettled());
    }
  }

  void largeVideoNoticeWarnsOnlyForHighFees() {
    DialogHost h;
    // One row on each side of the warning: 30 MB at fee 20 has none, 150 MB at fee 68 has one.
    for (const auto& [size, fee, warning] :
         {std::tuple{30 * kMb, 20, false}, std::tuple{150 * kMb, 68, true}}) {
      auto answer = test::start(showLargeVideoNotice(h.screen, size, fee));
      QWidget* dialog = waitForDialog("large-video-dialog");
      QVERIFY(dialog);
      QCOMPARE(textOf(dialog, "title"), QStringLiteral("视频文件较大"));
      QCOMPARE(textOf(dialog, "video-size"), QStringLiteral("文件大小：") + formatFileSize(size));
      QCOMPARE(textOf(dialog, "video-fee"), QStringLiteral("预计消耗：") + formatFeePoints(fee));
      QVERIFY(labelTexts(dialog).contains("视频按体积一次性收取上传费，建议使用外部工具压缩后再上传"));
      QCOMPARE(textOf(dialog, "video-warning"),
               warning ? QStringLiteral("费用较高，请确认是否继续上传") : QString());
      // The flag also picks the answer, so the two rows cover both results: the cheap video is
      // continued and gives true, the dear one is cancelled and gives false.
      click(warning ? "video-cancel" : "video-continue");
      QVERIFY(test::waitDone(*answer, 5000));
      QCOMPARE(answer->get(), !warning);
      QVERIFY(test::dialogsSettled());
    }
  }

  // The information button leads to the advice, the advice to the rate table; closing them leaves the
  // notice open and answerable.
  void adviceAndRatesOpenOverTheNotice() {
    DialogHost h;
    // The last argument is the source of the monthly quota. The notice shows no quota itself; the
    // value surfaces two dialogs further on, in the rate table, as 25.50 of 100.00, since the
    // amounts are held in hundredths.
    auto answer =
        test::start(showLargeVideoNotice(h.screen, 30 * kMb, 20, {[] {
                                           return std::optional<MonthlyQuota>(MonthlyQuota{10000, 2550});
                                         }}));
    QVERIFY(waitForDialog("large-video-dialog"));
    click("video-advice-info");
    QWidget* advice = waitForDialog("video-advice-dialog");
    QVERIFY(advice);
    QCOMPARE(textOf(advice, "title"), QStringLiteral("视频压缩建议"));
    QVERIFY(labelTexts(advice).contains("- 码率：1.5~3 Mbps（教学讲解一般足够）"));
    click("advice-rates");
    QWidget* rates = waitForDialog("media-rate-dialog");
    QVERIFY(rates);
    QCOMPARE(textOf(rates, "title"), QStringLiteral("费率标准"));
    QVERIFY(
        textOf(rates, "rates-quota").startsWith("每月制作额度：已用 25.50 / 100.00。每月制作额度 100.00，"));
    // The dialogs are closed from the innermost outwards, and each one is awaited before the next
    // click.
    click("rates-done");
    QTRY_VERIFY(!test::openDialogNamed("media-rate-dialog"));
    click("advice-done");
    QTRY_VERIFY(!test::openDialogNamed("video-advice-dialog"));
    // Still unanswered: closing the nested dialogs must not resolve the notice beneath them.
    QVERIFY(!answer->done);
    click("video-continue");
    QVERIFY(test::waitDone(*answer, 5000));
    QCOMPARE(answer->get(), true);
  }

  // Without an overview the line is the policy text alone. A quota with nothing used is a
  // different case from no quota: it still puts 0.00 / 100.00 in front.
  void rateTableLineWithAndWithoutOverview() {
    const QString policy =
        "每月制作额度 100.00，只用于制作与上传；AI 建谱费不占用该额度。体验额度与每月 Agent "
        "额度不能买订阅或名额。超出部分按定价从余额扣除。";
    QCOMPARE(rateTableQuotaLine(std::nullopt), policy);
    QCOMPARE(rateTableQuotaLine(MonthlyQuota{10000, 0}), "每月制作额度：已用 0.00 / 100.00。" + policy);
  }

  void fileTooLargeNamesTheLimit() {
    DialogHost h;
    // One megabyte past the limit of 800.00MB, so the size line must read 801.00MB and cannot be
    // confused with the limit named below it.
    auto closed = test::start(showFileTooLargeDialog(h.screen, kMediaUploadLimitBytes + kMb));
    QWidget* dialog = waitForDialog("file-too-large-dialog");
    QVERIFY(dialog);
    QCOMPARE(textOf(dialog, "title"), QStringLiteral("文件过大"));
    QCOMPARE(textOf(dialog, "too-large-size"), QStringLiteral("文件大小：801.00MB"));
    QCOMPARE(textOf(dialog, "too-large-limit"), QStringLiteral("已超过App限制（800.00MB），无法上传"));
    click("too-large-done");
    QVERIFY(test::waitDone(*closed, 5000));
  }

  // Checks the four choices against the picture they come from. The sides shrink to 0.9, 0.75 and
  // 0.6 of the original, so 400 × 300 becomes 360 × 270, 300 × 225 and 240 × 180; the percentages
  // in the labels are other numbers than these scales.
  void compressionOptionsScaleAndReencode() {
    const QImage image = photo(400, 300);
    for (const char* format : {"png", "jpeg"}) {
      const QByteArray original = encoded(image, format, 95);
      const QString mime = QStringLiteral("image/") + format;
      const std::vector<ImageCompressionOption> options = buildImageCompressionOptions(mime, original);
      QCOMPARE(options.size(), size_t(4));
      QCOMPARE(options[0].label, QStringLiteral("原图"));
      // The first choice hands back the very bytes that came in, not a fresh encoding, and so has
      // no size change to tell.
      QCOMPARE(options[0].bytes, original);
      QVERIFY(!options[0].sizeChangeText);
      const QStringList labels{"高质量（85%）", "中等质量（70%）", "低质量（50%）"};
      const QList<QSize> sides{{360, 270}, {300, 225}, {240, 180}};
      for (int i = 1; i < 4; ++i) {
        const ImageCompressionOption& option = options[size_t(i)];
        QCOMPARE(option.label, labels[i - 1]);
        // QBuffer takes a pointer to a changeable array. The cast is sound here because the reader
        // opens the buffer for reading and leaves the bytes as they are.
        QBuffer buffer(const_cast<QByteArray*>(&option.bytes));
        QImageReader reader(&buffer);
        // The format is read from the encoded data, which shows that a PNG stays a PNG and a JPEG
        // a JPEG.
        QCOMPARE(reader.format(), QByteArray(format));
        QCOMPARE(reader.size(), sides[i - 1]);
        QCOMPARE(option.effectiveSize(), qint64(option.bytes.size()));
        QCOMPARE(option.feePoints, mediaUploadFeePoints(option.bytes.size(), false));
        QCOMPARE(*option.sizeChangeText, sizeChangeText(original.size(), option.bytes.size()));
        QVERIFY(!option.overLimit);
      }
      // Only the lowest quality has to be smaller than the original. The other two may come out
      // larger, a case sizeChangeText has its own wording for.
      QVERIFY2(options[3].bytes.size() < original.size(), format);
    }
  }

  void compressionEdges() {
    // Undecodable bytes: only the original.
    const std::vector<ImageCompressionOption> broken =
        buildImageCompressionOptions("image/jpeg", QByteArray(2 * kMb, 'x'));
    QCOMPARE(broken.size(), size_t(1));
    // Bytes that cannot be decoded are still priced by their size: two megabytes cost a fee of 1.
    QCOMPARE(broken[0].feePoints, 1);
    // A one-pixel image keeps its one pixel.
    const std::vector<ImageCompressionOption> dot =
        buildImageCompressionOptions("image/png", encoded(photo(1, 1), "png"));
    // At a scale of 0.6 a side of one pixel falls below one. The choices are still all offered, so
    // the side must be held at one and not drop to zero.
    QCOMPARE(dot.size(), size_t(4));
    QCOMPARE(QImage::fromData(dot[3].bytes).size(), QSize(1, 1));
    // Over the limit, and the size-change texts.
    QVERIFY(buildImageCompressionOptions("image/jpeg", overLimitBytes())[0].overLimit);
    // The original size comes first and the new one second. From 1000 to 2024 bytes is 1024 more,
    // hence 1.00KB.
    QCOMPARE(sizeChangeText(100, 100), QStringLiteral("体积不变"));
    QCOMPARE(sizeChangeText(3 * kMb, kMb), QStringLiteral("体积减少 2.00MB"));
    QCOMPARE(sizeChangeText(1000, 2024), QStringLiteral("体积增加 1.00KB"));
  }

  void compressionChoiceGivesTheChosenBytes() {
    DialogHost h;
    const QByteArray original = encoded(photo(400, 300), "jpeg", 95);
    // The expected values come from the same function the dialog is to offer the results of. This
    // works because the same input gives the same encoded bytes each time.
    const std::vector<ImageCompressionOption> options = buildImageCompressionOptions("image/jpeg", original);
    auto chosen = test::start(showImageCompressionChoice(h.screen, "image/jpeg", "photo.jpg", original));
    QWidget* dialog = waitForDialog("image-compression-dialog");
    QVERIFY(dialog);
    QCOMPARE(textOf(dialog, "title"), QStringLiteral("图片压缩"));
    QCOMPARE(textOf(dialog, "compression-file"), QStringLiteral("文件：photo.jpg"));
    // The rows may appear after the dialog itself. The last one is awaited so that all four are
    // there when the thumbnails are counted.
    QTRY_VERIFY(dialog->findChild<QWidget*>("compression-option-3"));
    const auto thumbnails = dialog->findChildren<QWidget*>("compression-thumbnail");
    QCOMPARE(thumbnails.size(), 4);
    QCOMPARE(thumbnails[0]->size(), QSize(72, 72));
    QWidget* row = dialog->findChild<QWidget*>("compression-option-2");
    // Names such as option-label occur once in each row, so the search starts at the row and not
    // at the dialog.
    QCOMPARE(textOf(row, "option-label"), QStringLiteral("中等质量（70%）"));
    QCOMPARE(textOf(row, "option-size"), QStringLiteral("大小：") + formatFileSize(options[2].bytes.size()));
    QCOMPARE(textOf(row, "option-fee"), QStringLiteral("费用：免费"));
    QCOMPARE(textOf(row, "option-change"), *options[2].sizeChangeText);
    // The number in the button's name is the index into the options, so this choice must give the
    // bytes of options[2].
    click("compression-choose-2");
    QVERIFY(test::waitDone(*chosen, 5000));
    QCOMPARE(chosen->get(), std::optional<QByteArray>(options[2].bytes));

    // The dialog is about to be opened a second time under the same name, so the first must be
    // gone.
    QVERIFY(test::dialogsSettled());
    auto cancelled = test::start(showImageCompressionChoice(h.screen, "image/jpeg", "photo.jpg", original));
    click("compression-cancel");
    QVERIFY(test::waitDone(*cancelled, 5000));
    // Cancelling gives no value at all, which keeps it apart from choosing the original.
    QCOMPARE(cancelled->get(), std::nullopt);
  }

  // Over the limit the row says so and offers nothing to choose; the advice opens from the file row.
  void anOverLimitImageCannotBeChosen() {
    DialogHost h;
    // Zero bytes are no picture, so the original is the one row to expect, and that is over the
    // limit.
    auto chosen =
        test::start(showImageCompressionChoice(h.screen, "image/jpeg", "huge.jpg", overLimitBytes()));
    QWidget* dialog = waitForDialog("image-compression-dialog");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->findChild<QWidget*>("compression-option-0"));
    QWidget* row = dialog->findChild<QWidget*>("compression-option-0");
    QCOMPARE(textOf(row, "option-fee"), QStringLiteral("费用：不可上传"));
    QCOMPARE(textOf(row, "option-unavailable"), QStringLiteral("不可选"));
    // That the button is missing means something only because the row has been awaited above;
    // before that no row would have a button.
    QVERIFY(!test::buttonInOpenDialog("compression-choose-0"));
    click("image-advice-info");
    QWidget* advice = waitForDialog("image-advice-dialog");
    QVERIFY(advice);
    QCOMPARE(textOf(advice, "title"), QStringLiteral("压缩建议"));
    QVERIFY(labelTexts(advice).contains("1) 制作阶段的媒体上传费越低，甚至≤ 1MB免费；"));
    click("advice-done");
    QTRY_VERIFY(!test::openDialogNamed("image-advice-dialog"));
    click("compression-cancel");
    QVERIFY(test::waitDone(*chosen, 5000));
    QCOMPARE(chosen->get(), std::nullopt);
  }

  // The gate through the app's dialogs: a 30 MiB video meets only the notice; a large JPEG the choice,
  // whose smaller version is free and accepted without a fee dialog.
  void theGateRunsThroughTheDialogs() {
    DialogHost h;
    AppMediaGateDialogs dialogs;
    // The gate asks for the widget through a function. It refers to h, which is declared first and
    // outlives both runs.
    const auto screen = [&h] { return h.screen; };
    // Builds a picker that hands over the given bytes whatever kind it is asked for. The copies
    // captured by value keep the file alive with the picker; the path is just a label and need not
    // exist.
    const auto picking = [](QByteArray bytes, QString name, QString mime) {
      return [=](bool) { return pickedNow(PickedMediaResult::picked({bytes, name, mime, "/p/" + name})); };
    };
    auto video = test::start(gateMediaFileSize(
        true, picking(QByteArray(30 * kMb, 'v'), "clip.mp4", "video/mp4"), dialogs, screen));
    QWidget* notice = waitForDialog("large-video-dialog");
    QVERIFY(notice);
    QCOMPARE(textOf(notice, "video-fee"), QStringLiteral("预计消耗：4.00 积分"));
    click("video-continue");
    QVERIFY(test::waitDone(*video, 5000));
    QCOMPARE(video->get().kind, MediaGateOutcome::Kind::accepted);
    // Once the notice is accepted nothing else may be open: a second dialog to confirm the fee
    // would be one question too many.
    QVERIFY(!test::anyDialogOpen());

    QByteArray large = encoded(photo(1200, 900), "jpeg", 100);
    // A precondition of the test, not a result: the picture must be above one megabyte for the
    // choice dialog to be due.
    QVERIFY(large.size() > kMb);
    auto image =
        test::start(gateMediaFileSize(false, picking(large, "big.jpg", "image/jpeg"), dialogs, screen));
    QVERIFY(waitForDialog("image-compression-dialog"));
    click("compression-choose-3");
    QVERIFY(test::waitDone(*image, 10000));
    const MediaGateOutcome outcome = image->get();
    QCOMPARE(outcome.kind, MediaGateOutcome::Kind::accepted);
    QVERIFY(outcome.media->bytes.size() < large.size());
    // The last choice scales by 0.6, so 1200 × 900 arrives as 720 × 540. This shows that the gate
    // passes on the chosen version and not the picked file.
    QCOMPARE(QImage::fromData(outcome.media->bytes).size(), QSize(720, 540));
  }

  // Seven dialogs in two themes make 14 rows, named like media-rate-dialog-dark. A new dialog
  // needs its name here and a branch that opens it in the test.
  void everyDialogLooksRight_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("dark");
    for (const char* name :
         {"upload-fee-dialog", "large-video-dialog", "image-compression-dialog", "image-advice-dialog",
          "video-advice-dialog", "media-rate-dialog", "file-too-large-dialog"})
      for (const bool dark : {false, true})
        QTest::newRow(qPrintable(QString("%1-%2").arg(name, dark ? "dark" : "light")))
            << QString(name) << dark;
  }
  void everyDialogLooksRight() {
    QFETCH(QString, dialog);
    QFETCH(bool, dark);
    DialogHost h(dark);
    const QByteArray image = encoded(photo(400, 300), "png");
    const MonthlyQuotaSource quota{[] { return std::optional<MonthlyQuota>(MonthlyQuota{10000, 4200}); }};
    // One outcome without a value serves all seven dialogs, so the end of the test is the same for
    // each.
    std::shared_ptr<test::Outcome<void>> closed;
    const auto open = [&](QCoro::Task<void> task) { closed = test::start(std::move(task)); };
    // Awaits a task of whatever result type and drops the result. The task is moved into a
    // by-value parameter and the lambda captures nothing, so the coroutine does not depend on the
    // lambda object while it is suspended.
    const auto ignore = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    // The name selects one of the branches below. A name without a branch opens nothing and fails
    // at the wait for the dialog, before closed is used.
    if (dialog == "upload-fee-dialog")
      open(ignore(showUploadFeeConfirmation(h.screen, 120 * kMb, 20, false)));
    if (dialog == "large-video-dialog") open(ignore(showLargeVideoNotice(h.screen, 150 * kMb, 68)));
    if (dialog == "image-compression-dialog")
      open(ignore(showImageCompressionChoice(h.screen, "image/png", "diagram.png", image)));
    if (dialog == "image-advice-dialog") open(showImageCompressionAdvice(h.screen));
    if (dialog == "video-advice-dialog") open(showVideoCompressionAdvice(h.screen));
    if (dialog == "media-rate-dialog") open(showMediaRateTable(h.screen, quota));
    if (dialog == "file-too-large-dialog") open(showFileTooLargeDialog(h.screen, kMediaUploadLimitBytes + 1));
    QWidget* shown = waitForDialog(dialog);
    QVERIFY(shown);
    // The picture would lack rows if it were taken before the last choice has appeared.
    if (dialog == "image-compression-dialog") QTRY_VERIFY(shown->findChild<QWidget*>("compression-option-3"));
    const test::ViewReport report = h.host.check(QString("media-%1-%2").arg(dialog, dark ? "dark" : "light"));
    QVERIFY2(report.ok(), qPrintable(report.text()));
    // Escape answers all seven, so no dialog needs its own closing button here.
    pressEscape();
    QVERIFY(test::waitDone(*closed, 5000));
  }

  void readingAPickedFile() {
    QTemporaryDir dir;
    // The name says video while the content is a PNG. The expected type image/png shows that the
    // type is taken from the bytes and not from the name.
    const QString path = dir.filePath("clip.mov");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray png = encoded(photo(4, 4), "png");
    file.write(png);
    // Closing writes out what QFile still holds in its buffer; the file is read by its path next.
    file.close();
    const PickedMediaResult picked = readPickedFile(path, true);
    QCOMPARE(picked.kind, PickedMediaResult::Kind::picked);
    QCOMPARE(picked.file->fileName, QStringLiteral("clip.mov"));
    QCOMPARE(picked.file->contentType, QStringLiteral("image/png"));
    QCOMPARE(picked.file->bytes, png);
    QCOMPARE(picked.file->path, path);
    const PickedMediaResult missing = readPickedFile(dir.filePath("gone.png"), false);
    QCOMPARE(missing.kind, PickedMediaResult::Kind::failed);
    QVERIFY(!missing.error.isEmpty());
  }

  // What the image picker hands on of files that are no pictures, cannot be read or could never be
  // uploaded: a message naming the file, or the size of one past the limit, read no further.
  void readingWhatIsNoPicture_data() {
    // Kinds travel as int so that the enum needs no metatype declaration for the table.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    const auto failed = int(PickedMediaResult::Kind::failed);
    QTest::newRow("text named .png") << "讲义.png"
                                     << "text" << failed << "无法识别的图片文件：讲义.png";
    QTest::newRow("empty") << "空.png"
                           << "empty" << failed << "无法识别的图片文件：空.png";
    QTest::newRow("cut-short PNG") << "半张.png"
                                   << "cut" << failed << "无法识别的图片文件：半张.png";
    QTest::newRow("folder") << "插图.png"
                            << "folder" << failed << "所选的是文件夹，不是文件：插图.png";
    QTest::newRow("no read rights") << "私密.png"
                                    << "locked" << failed << "无法读取文件：私密.png";
    QTest::newRow("2 GB") << "巨图.png"
                          << "huge" << int(PickedMediaResult::Kind::tooLarge) << "";
    // A decompression bomb: its header claims 60000 × 60000 pixels, which nothing here decodes.
    QTest::newRow("decompression bomb") << "炸弹.png"
                                        << "bomb" << int(PickedMediaResult::Kind::picked) << "";
    QTest::newRow("picture") << "斜面.png"
                             << "png" << int(PickedMediaResult::Kind::picked) << "";
  }
  void readingWhatIsNoPicture() {
    QFETCH(QString, name);
    QFETCH(QString, made);
    QFETCH(int, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QByteArray png = encoded(photo(40, 30), "png");
    // 2147483648 bytes, one more than a 32-bit int can hold; the shift is done on a qint64 for
    // that reason.
    const qint64 huge = qint64(2) << 30;
    if (made == "folder") {
      QVERIFY(QDir().mkpath(path));
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      if (made == "text") file.write("第一章 函数\n");
      // The first half of a PNG keeps a valid signature and header, so the file looks right until
      // its data runs out. The locked file has the same content but must fail with the message
      // about reading, not the one about an unknown picture.
      if (made == "cut" || made == "locked") file.write(png.left(png.size() / 2));
      if (made == "png") file.write(png);
      // At three bytes a pixel the claimed picture would take about 10.8 billion bytes decoded,
      // while the file stays small. It must come back as picked.
      if (made == "bomb") file.write(pngClaiming(60000, 60000));
      // Sparse: the 2 GB cost no disk and are never read.
      if (made == "huge") QVERIFY(file.resize(huge));
    }
    // Declared after dir, so that on an early return it is destroyed first, while the folder still
    // exists.
    std::optional<test::FolderWithoutWriteRights> locked;
    if (made == "locked") {
      QVERIFY(QFile::setPermissions(path, {}));
      locked.emplace(dir.path());
    }
    const PickedMediaResult read = readPickedFile(path, false);
    // The guard covers the read and nothing more; the checks below can fail and return without it
    // being held.
    locked.reset();
    QCOMPARE(int(read.kind), kind);
    // Compared by its beginning, since a message may go on after the file name.
    if (kind == int(PickedMediaResult::Kind::failed))
      QVERIFY2(read.error.startsWith(error), qPrintable(read.error));
    // The size reported is the full one, although the content was not taken in.
    if (made == "huge") QCOMPARE(read.size, huge);
    if (made == "png") QCOMPARE(read.file->bytes, png);
  }

  // The gate answers a file past the limit with its dialog, as for one that grew past it.
  void aFilePastTheLimitIsRefusedUnread() {
    DialogHost h;
    AppMediaGateDialogs dialogs;
    // Reports a size and carries no bytes, as the reading of a huge file does.
    const MediaPicker pick = [](bool) -> QCoro::Task<PickedMediaResult> {
      co_return PickedMediaResult::tooLarge(qint64(2) << 30);
    };
    auto gated = test::start(gateMediaFileSize(false, pick, dialogs, [&h] { return h.screen; }));
    QWidget* shown = waitForDialog("file-too-large-dialog");
    QVERIFY(shown);
    QCOMPARE(textOf(shown, "too-large-size").isEmpty(), false);
    click("too-large-done");
    QVERIFY(test::waitDone(*gated, 5000));
    // To the caller a refused file looks the same as a cancelled pick: the dialog has already told
    // the person why.
    QCOMPARE(gated->get().kind, MediaGateOutcome::Kind::cancelled);
  }

  // The file picker opens in the theme of the page it opens from, not the style's light one.
  void theFilePickerTakesTheTheme() {
    for (const bool dark : {false, true}) {
      DialogHost h(dark);
      auto picked = test::start(pickImageFile(h.screen));
      QFileDialog* dialog = nullptr;
      // The dialog is found by its type below the screen, so it must be a child of the page it
      // opens from. The condition assigns the pointer on each round, which leaves it set for the
      // lines after.
      QVERIFY(QTest::qWaitFor(
          [&] { return (dialog = h.screen->findChild<QFileDialog*>()) && dialog->isVisible(); }, 5000));
      const theme::AppTheme& theme = theme::ThemeScope::themeOf(h.screen);
      QCOMPARE(dialog->palette().color(QPalette::Window), theme.colors.background);
      QCOMPARE(dialog->palette().color(QPalette::WindowText), theme.colors.foreground);
      QCOMPARE(dialog->palette().color(QPalette::Base), theme.qtPalette().color(QPalette::Base));
      test::screenshot(dialog, QStringLiteral("file-picker-%1").arg(dark ? "dark" : "light"));
      // The dialog is rejected to let the picker's coroutine finish before its host goes away at
      // the end of the round.
      QMetaObject::invokeMethod(dialog, "reject");
      test::waitDone(*picked, 5000);
      QVERIFY(picked->done);
    }
  }

  // The Qt file dialog: a chosen file is read, a closed dialog cancels; neither logs.
  void theImagePickerReadsTheChosenFile() {
    DialogHost h;
    QTemporaryDir dir;
    const QString path = dir.filePath("figure.jpg");
    QVERIFY(photo(8, 8).save(path, "jpeg"));
    QStringList logged;
    const AppLogSink previous = setAppLogSink([&logged](const QString& line) { logged << line; });
    // Opens the picker and answers it: an empty path closes the dialog, any other is chosen in it.
    // There is no QVERIFY inside, since that macro returns without a value and would not compile
    // in a lambda that returns one; the callers check done instead.
    const auto pickAndAnswer =
        [&](const QString& chosen) -> std::shared_ptr<test::Outcome<PickedMediaResult>> {
      auto picked = test::start(pickImageFile(h.screen));
      QFileDialog* dialog = nullptr;
      (void)QTest::qWaitFor(
          [&] { return (dialog = h.screen->findChild<QFileDialog*>()) && dialog->isVisible(); }, 5000);
      // Without a dialog the unfinished outcome goes back, and the caller's check of done fails.
      if (!dialog) return picked;
      if (chosen.isEmpty()) {
        QMetaObject::invokeMethod(dialog, "reject");
      } else {
        (void)test::pickFileInDialog(dialog, chosen);
      }
      test::waitDone(*picked, 5000);
      return picked;
    };
    QVERIFY(mediaFileNameFilters(false).first().contains("*.png"));
    auto chosen = pickAndAnswer(path);
    QVERIFY(chosen->done);
    QCOMPARE(chosen->get().kind, PickedMediaResult::Kind::picked);
    QCOMPARE(chosen->get().file->fileName, QStringLiteral("figure.jpg"));
    QCOMPARE(chosen->get().file->contentType, QStringLiteral("image/jpeg"));
    auto closed = pickAndAnswer({});
    QVERIFY(closed->done);
    QCOMPARE(closed->get().kind, PickedMediaResult::Kind::cancelled);
    QVERIFY(logged.isEmpty());
    // The sink refers to the local list, so the earlier sink has to be back before that list is
    // gone.
    setAppLogSink(previous);
  }
};

// The class is defined in a source file, so the output of moc is included right below; without it
// the slots would have no meta-object code to link.
QTEST_MAIN(MediaGateDialogsTest)
#include "test_media_gate_dialogs.moc"
