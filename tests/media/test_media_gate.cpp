// The size gate of picked media in its step order, against a fake picker and fake dialogs: the bounds of
// the limit, the compression offer and the video notice, the fee confirmation, and a page that went away;
// the dialogs answer at once or on a later turn of the loop, as real ones do.
#include <sys/mman.h>

#include <qcoro/qcorotimer.h>

#include <QtTest>

#include "frame_core/run_task.h"
#include "media/media_fees.h"
#include "media/media_gate.h"

using namespace vorlen;
using namespace vorlen::media;

namespace {

class FakeDialogs : public MediaGateDialogs {
 public:
  QStringList shown;
  bool answer = true;
  // As a real dialog does, answer on a later turn of the event loop: the gate suspends on each one.
  bool answersLater = false;
  std::optional<QByteArray> compressed;
  QCoro::Task<std::optional<QByteArray>> chooseImageCompression(QWidget*, QString, QString,
                                                                QByteArray) override {
    shown << QStringLiteral("compression");
    if (answersLater) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return compressed;
  }
  QCoro::Task<bool> confirmLargeVideo(QWidget*, qint64, int fee) override {
    shown << QStringLiteral("large video %1").arg(fee);
    if (answersLater) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return answer;
  }
  QCoro::Task<bool> confirmUploadFee(QWidget*, qint64, int fee, bool) override {
    shown << QStringLiteral("fee %1").arg(fee);
    if (answersLater) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return answer;
  }
  QCoro::Task<void> showFileTooLarge(QWidget*, qint64) override {
    shown << QStringLiteral("too large");
    co_return;
  }
};

// Bytes of any size up to one over the limit without using that much memory: untouched zero pages.
QByteArray bytesOfSize(qint64 size) {
  static const char* pages = [] {
    void* mapped =
        mmap(nullptr, size_t(kMediaUploadLimitBytes + 1), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) qFatal("no address space for the large files");
    return static_cast<const char*>(mapped);
  }();
  return QByteArray::fromRawData(pages, size);
}

QCoro::Task<PickedMediaResult> pickedNow(PickedMediaResult result) {
  co_return result;
}

MediaPicker picking(qint64 size, QString mime) {
  return [size, mime](bool) {
    return pickedNow(
        PickedMediaResult::picked({bytesOfSize(size), QStringLiteral("f"), mime, QStringLiteral("/p/f")}));
  };
}

}  // namespace

class MediaGateTest : public QObject {
  Q_OBJECT
 private slots:
  void filesPassTheGateInItsOrder_data() {
    QTest::addColumn<bool>("isVideo");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("mime");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("accepted");
    const qint64 mb = kBytesPerMegabyte;
    QTest::newRow("a free image") << false << mb << "image/jpeg" << QStringList{} << true;
    QTest::newRow("a JPEG of exactly 1 MiB") << false << mb << "image/jpeg" << QStringList{} << true;
    QTest::newRow("a JPEG one byte over")
        << false << mb + 1 << "image/jpeg" << QStringList{"compression", "fee 1"} << true;
    QTest::newRow("a GIF over 1 MiB") << false << 2 * mb << "image/gif" << QStringList{"fee 1"} << true;
    QTest::newRow("a 3 MiB video") << true << 3 * mb << "video/mp4" << QStringList{"fee 3"} << true;
    QTest::newRow("a 30 MiB video") << true << 30 * mb << "video/mp4" << QStringList{"large video 20"}
                                    << true;
    QTest::newRow("a video at the limit")
        << true << kMediaUploadLimitBytes << "video/mp4" << QStringList{"large video 260"} << true;
    QTest::newRow("a video one byte over")
        << true << kMediaUploadLimitBytes + 1 << "video/mp4" << QStringList{"too large"} << false;
  }
  void filesPassTheGateInItsOrder() {
    QFETCH(bool, isVideo);
    QFETCH(qint64, size);
    QFETCH(QString, mime);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, accepted);
    for (const bool answersLater : {false, true}) {
      FakeDialogs fake;
      fake.answersLater = answersLater;
      fake.compressed = QByteArray(2 * kBytesPerMegabyte, 'y');
      QWidget page;
      const MediaGateOutcome outcome =
          test::runTask(gateMediaFileSize(isVideo, picking(size, mime), fake, [&page] { return &page; }));
      QCOMPARE(fake.shown, dialogs);
      QCOMPARE(outcome.kind == MediaGateOutcome::Kind::accepted, accepted);
      if (accepted)
        QCOMPARE(outcome.media->kind, isVideo ? PendingMediaKind::video : PendingMediaKind::image);
    }
  }

  // Declining any dialog cancels; the chosen compressed bytes are what is accepted.
  void declinedDialogsCancelAndChosenBytesGoOn() {
    FakeDialogs fake;
    QWidget page;
    const auto screen = [&page] { return &page; };
    fake.answer = false;
    QCOMPARE(test::runTask(gateMediaFileSize(true, picking(3 * kBytesPerMegabyte, "video/mp4"), fake, screen))
                 .kind,
             MediaGateOutcome::Kind::cancelled);
    fake.compressed.reset();
    QCOMPARE(
        test::runTask(gateMediaFileSize(false, picking(2 * kBytesPerMegabyte, "image/png"), fake, screen))
            .kind,
        MediaGateOutcome::Kind::cancelled);
    fake.answer = true;
    fake.compressed = QByteArray(1000, 'c');
    const MediaGateOutcome small =
        test::runTask(gateMediaFileSize(false, picking(2 * kBytesPerMegabyte, "image/png"), fake, screen));
    QCOMPARE(small.media->bytes, QByteArray(1000, 'c'));
  }

  // A page gone while the gate waits: cancelled, and no dialog shown.
  void aPageGoneCancelsWithoutDialogs() {
    FakeDialogs fake;
    for (const auto& [isVideo, size] :
         {std::pair{false, 2 * kBytesPerMegabyte}, std::pair{true, 30 * kBytesPerMegabyte},
          std::pair{true, kMediaUploadLimitBytes + 1}}) {
      const MediaGateOutcome outcome = test::runTask(gateMediaFileSize(
          isVideo, picking(size, isVideo ? "video/mp4" : "image/jpeg"), fake, [] { return nullptr; }));
      QCOMPARE(outcome.kind, MediaGateOutcome::Kind::cancelled);
    }
    QVERIFY(fake.shown.isEmpty());
  }

  void pickerOutcomesPassThrough() {
    FakeDialogs fake;
    const auto through = [&fake](PickedMediaResult result) {
      return test::runTask(gateMediaFileSize(false, [result](bool) { return pickedNow(result); }, fake, {}));
    };
    QCOMPARE(through(PickedMediaResult::cancelled()).kind, MediaGateOutcome::Kind::cancelled);
    QCOMPARE(through(PickedMediaResult::unsupported()).kind, MediaGateOutcome::Kind::unsupported);
    const MediaGateOutcome failed = through(PickedMediaResult::failed(QStringLiteral("denied")));
    QCOMPARE(failed.kind, MediaGateOutcome::Kind::failed);
    QCOMPARE(failed.error, QStringLiteral("denied"));
  }

  void mimeTypesByMagicThenExtension_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isVideo");
    QTest::addColumn<QString>("mime");
    QTest::newRow("a PNG header under a video name")
        << "clip.mov" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true << "image/png";
    QTest::newRow("the extension, in any case") << "photo.JPG" << QByteArray("????") << false << "image/jpeg";
    QTest::newRow("nothing known, a video") << "clip" << QByteArray("????") << true << "video/mp4";
    QTest::newRow("nothing known, an image") << "picture" << QByteArray() << false << "image/jpeg";
  }
  void mimeTypesByMagicThenExtension() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isVideo);
    QFETCH(QString, mime);
    QCOMPARE(sniffMediaMime(fileName, bytes, isVideo), mime);
  }

  void videoTypesAreVideos() {
    QCOMPARE(normalizeVideoMime(QStringLiteral("application/octet-stream"), true),
             QStringLiteral("video/mp4"));
    QCOMPARE(normalizeVideoMime(QStringLiteral("Video/QuickTime"), true), QStringLiteral("Video/QuickTime"));
    QCOMPARE(normalizeVideoMime(QStringLiteral("image/png"), false), QStringLiteral("image/png"));
    QVERIFY(isJpegOrPngMime(QStringLiteral("IMAGE/PNG")));
    QVERIFY(!isJpegOrPngMime(QStringLiteral("image/gif")));
  }
};

QTEST_MAIN(MediaGateTest)
#include "test_media_gate.moc"
