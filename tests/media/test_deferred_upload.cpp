// The deferred upload against the stand-in: what goes over the wire, fees, the stop for lack of balance,
// the failures that stay with their entry, cancellation, overlapping runs and a run killed midway.
#include <QTest>

#include "media/media_errors.h"
#include "upload_world.h"

using namespace vorlen;
using namespace vorlen::media;
using namespace vorlen::test;

// Each slot builds its own UploadWorld, so balance, entries, stored objects and recorded calls
// start anew. run() takes a task to its end, while start() leaves it under way so that the test
// can act in the middle and then use waitDone(). A test that needs a transfer caught midway sets
// holdPuts before it starts the flush.
class DeferredUploadTest : public QObject {
  Q_OBJECT

 private slots:
  void aLectureAndAQuestionGoUpAndLeaveTheStore() {
    UploadWorld w;
    const qint64 before = w.balance();
    const PendingMediaUpload lecture = readyLecture(uuidText(1));
    const PendingMediaUpload question = readyQuestion(uuidText(2));
    w.media().registerUpload(lecture);
    w.media().registerUpload(question);
    QVERIFY(run(w.uploader().flushPending())->done);

    QVERIFY(w.media().state().empty());
    // A 6 MiB video costs 10 points, a 2 MiB image 1; a point is 20 hundredths.
    QCOMPARE(w.balance(), before - 200 - 20);
    // Objects are stored under "<spectrum id>/<embed uuid>", here spectrum 1.
    QCOMPARE(w.objects().objects.value("1/" + uuidText(1)).body, *lecture.bytes);
    QCOMPARE(w.objects().objects.value("1/" + uuidText(2)).contentType, QByteArray("image/png"));

    for (const auto& put : w.objects().requests) {
      QCOMPARE(put.method, QByteArray("PUT"));
      // Gathers the headers the uploader sets itself and passes over those the transport adds,
      // such as Host. The comparison then demands content-type alone, so no session header travels
      // to the object store. Names are lower-cased because HTTP ignores their case.
      QStringList own;
      for (const auto& [name, value] : put.headers) {
        const QByteArray lower = name.toLower();
        if (lower == "content-type" || lower == "authorization" || lower.startsWith("x-")) own << lower;
      }
      QCOMPARE(own, QStringList{"content-type"});
    }
    const auto confirmSection = w.callsOf(QStringLiteral("confirmSectionUpload"));
    QCOMPARE(confirmSection.size(), size_t(1));
    QCOMPARE(confirmSection[0]["nodeId"].get<std::string>(), toStdString(kNodeA.text()));
    QCOMPARE(confirmSection[0]["fileSize"].get<qint64>(), lecture.bytes->size());
    // Scale 100 means that the fee is counted in hundredths of a point, the unit of the balance
    // above.
    QCOMPARE(confirmSection[0]["authorPointScale"].get<qint64>(), 100);
    const auto confirm = w.callsOf(QStringLiteral("confirmUpload"));
    QCOMPARE(confirm.at(0)["problemId"].get<std::string>(), toStdString(kProblemA.text()));
    QCOMPARE(w.callsOf(QStringLiteral("getSectionContentSignedUrl")).at(0)["methodType"].get<std::string>(),
             "GET");
    // Counted before the read-back below, which makes one more call of the same name.
    QCOMPARE(w.callsOf(QStringLiteral("getSpectrumContentSignedUrl")).size(), size_t(1));

    // What went up comes back from a signed read address, whole or by range.
    auto& cos = w.client->endpoints().cos;
    const auto address = run(cos.getSpectrumContentSignedUrl(1, kProblemA, uuidText(2), CosType::GET))->get();
    QVERIFY(address);
    QCOMPARE(w.fetch(*address), std::pair(200, *question.bytes));
    // Both ends of an HTTP range are included, so 2-5 is four bytes from offset 2. The next line
    // starts past the end of the object and gets 416.
    QCOMPARE(w.fetch(*address, "bytes=2-5"), std::pair(206, question.bytes->mid(2, 4)));
    QCOMPARE(w.fetch(*address, "bytes=999999999-").first, 416);
  }

  void aRefusalForBalanceStopsTheRun() {
    UploadWorld w;
    // Enough for one image at 20 hundredths: the first leaves 10, the second is refused and the
    // third is not begun.
    w.social().balanceOf(kMe).balance = 30;
    for (int i = 1; i <= 3; ++i) w.media().registerUpload(readyQuestion(uuidText(10 + i)));
    const auto outcome = run(w.uploader().flushPending());
    const auto* error = failureAs<MediaInsufficientBalanceError>(*outcome);
    QVERIFY(error);
    // Also in hundredths, which is why the message for the user shows 20 as 0.20.
    QCOMPARE(error->requiredPoints(), 20);
    QCOMPARE(error->userMessage(), u"媒体上传余额不足，需要 0.20 积分"_qs);
    QCOMPARE(error->message(), u"余额不足，无法完成媒体上传"_qs);
    QCOMPARE(w.balance(), 10);
    QVERIFY(!w.entry(uuidText(11)));
    // The refused entry goes back to readyToUpload and not to failed, so the next flush takes it
    // again without any repair.
    QCOMPARE(w.entry(uuidText(12))->status, PendingMediaStatus::readyToUpload);
    QCOMPARE(w.entry(uuidText(13))->status, PendingMediaStatus::readyToUpload);
    // The fee is settled at the confirmation, after the transfer. The second image was therefore
    // sent before it was refused, and two PUTs meet two confirm calls.
    QCOMPARE(w.requestsTo("PUT"), 2);
    QCOMPARE(w.callsOf(QStringLiteral("confirmUpload")).size(), size_t(2));

    // After a recharge the rest goes up.
    w.social().balanceOf(kMe).balance = 100;
    QVERIFY(run(w.uploader().flushPending())->done);
    QVERIFY(w.media().state().empty());
    // With no known amount the message leaves the number out.
    QCOMPARE(MediaInsufficientBalanceError(0).userMessage(), u"媒体上传余额不足，请充值后重试"_qs);
  }

  void failuresStayWithTheEntry_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    // How many transfers reach the object store: 0 where the upload stops before sending, 1 where
    // the store or the confirmation turns it down.
    QTest::addColumn<int>("puts");
    QTest::newRow("no address") << "no address" << QString::fromUtf8(kNoUploadAddressMessage) << 0;
    QTest::newRow("no bytes, file gone") << "file gone" << QString::fromUtf8(kLocalFileMissingMessage) << 0;
    QTest::newRow("local path is a folder") << "folder" << QString::fromUtf8(kLocalFileMissingMessage) << 0;
    QTest::newRow("too large") << "too large" << QString::fromUtf8(kUploadTooLargeMessage) << 1;
    QTest::newRow("refused otherwise") << "refused" << QString::fromUtf8(kUploadConfirmFailedMessage) << 1;
    QTest::newRow("address expired") << "expired" << u"对象存储拒绝了请求（HTTP 403）"_qs << 1;
    QTest::newRow("server call fails") << "call fails" << u"cos.putSpectrumContentSignedUrl failed"_qs << 0;
  }

  void failuresStayWithTheEntry() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(int, puts);
    UploadWorld w;
    PendingMediaUpload u = readyQuestion(uuidText(20));
    if (failure == u"no address") {
      w.server.on(u"cos"_qs, u"putSpectrumContentSignedUrl"_qs, [](const standin::Call&) { return Json(); });
    } else if (failure == u"file gone" || failure == u"folder") {
      // Without bytes the uploader falls back on the local path. One row points it at a name that
      // does not exist, the other at a folder, which exists but is no readable file; both end with
      // the same message.
      u.bytes.reset();
      u.localPath = failure == u"folder" ? w.dir.path() : w.dir.filePath(u"gone.png"_qs);
    } else if (failure == u"too large") {
      w.objects().uploadLimitBytes = 1024;
    } else if (failure == u"refused") {
      // A refusal with a code other than lack of balance, so it must stay with this entry instead
      // of stopping the run.
      w.server.on(u"cos"_qs, u"confirmUpload"_qs, [](const standin::Call&) {
        return ConfirmUploadResult{.success = false, .errorCode = SyncErrorCode::unknown}.toJson();
      });
    } else if (failure == u"expired") {
      // The address has already expired when it is handed out, so the PUT is sent and answered
      // with 403.
      w.objects().addressLifetimeSeconds = -10;
    } else if (failure == u"call fails") {
      w.server.on(u"cos"_qs, u"putSpectrumContentSignedUrl"_qs, [](const standin::Call&) -> Json {
        throw standin::Failure::record(
            500, ServerException{.message = u"cos.putSpectrumContentSignedUrl failed"_qs});
      });
    }
    w.media().registerUpload(u);
    const auto outcome = run(w.uploader().flushPending());
    // The run itself ends without an error, unlike the refusal for balance, which comes out of
    // flushPending(). Here the reason is kept in the entry alone.
    QVERIFY(outcome->done && !outcome->error);
    QCOMPARE(w.entry(u.embedUuid)->status, PendingMediaStatus::failed);
    QCOMPARE(w.entry(u.embedUuid)->error, std::optional(message));
    QCOMPARE(w.requestsTo("PUT"), puts);
    if (failure == u"refused") {
      // By the time of the refusal the object is already stored, so the uploader has to delete it
      // again or it would stay behind without a confirmed upload.
      QCOMPARE(w.requestsTo("DELETE"), 1);
      QVERIFY(w.objects().objects.isEmpty());
    }
    QVERIFY(w.uploader().cancelHandles().isEmpty());
  }

  void aLocalFileStandsInForMissingBytes() {
    UploadWorld w;
    const QString path = w.dir.filePath(u"picked.png"_qs);
    writeFile(path, "picked bytes");
    PendingMediaUpload u = readyQuestion(uuidText(30), QByteArray());
    u.localPath = path;
    w.media().registerUpload(u);
    QVERIFY(run(w.uploader().flushPending())->done);
    QVERIFY(!w.entry(u.embedUuid));
    QCOMPARE(w.objects().objects.value("1/" + uuidText(30)).body, QByteArray("picked bytes"));
    // "picked bytes" is 12 bytes long: the size reported is that of the file's content.
    QCOMPARE(w.callsOf(u"confirmUpload"_qs).at(0)["fileSize"].get<qint64>(), 12);
  }

  void nothingReadyMeansNoCall() {
    UploadWorld w;
    PendingMediaUpload withoutId = readyQuestion(uuidText(40));
    // Marked ready but without the content's id, so there is nothing yet to confirm the upload
    // against; the second entry has the wrong status instead. Both must be passed over, by a flush
    // and by a direct uploadOne().
    withoutId.problemContentId.reset();
    w.media().registerUpload(withoutId);
    PendingMediaUpload waiting = readyLecture(uuidText(41));
    waiting.status = PendingMediaStatus::awaitingSync;
    w.media().registerUpload(waiting);
    // Clears what the setup may have called, so that the empty list below speaks for the uploader
    // alone.
    w.server.clearCalls();
    QVERIFY(run(w.uploader().flushPending())->done);
    QVERIFY(run(w.uploader().uploadOne(withoutId))->done);
    QVERIFY(run(w.uploader().uploadOne(waiting))->done);
    QVERIFY(w.server.calls().empty());
    QCOMPARE(w.entry(uuidText(40))->status, PendingMediaStatus::readyToUpload);
    QCOMPARE(w.entry(uuidText(41))->status, PendingMediaStatus::awaitingSync);
  }

  void cancellingLeavesTheEntriesAsTheyAre() {
    UploadWorld w;
    w.objects().holdPuts = true;
    w.media().registerUpload(readyQuestion(uuidText(50)));
    auto flush = start(w.uploader().flushPending());
    QVERIFY(waitUntil([&] { return w.objects().heldPuts() == 1; }));
    QCOMPARE(w.uploader().cancelHandles().size(), 1);
    // Keeps a share of the handle, because cancelling takes it out of the uploader's set and the
    // reason is read after that.
    const std::shared_ptr<CancelHandle> handle = *w.uploader().cancelHandles().begin();
    w.uploader().cancelPendingUploads();
    QCOMPARE(handle->reason(), u"用户取消上传"_qs);
    QVERIFY(waitDone(*flush));
    QVERIFY(!flush->error);
    // Cancelling is no failure: the entry keeps the status it had in mid-transfer and gets no
    // error text, and the upload is never confirmed.
    QCOMPARE(w.entry(uuidText(50))->status, PendingMediaStatus::uploading);
    QCOMPARE(w.entry(uuidText(50))->error, std::nullopt);
    QVERIFY(w.callsOf(u"confirmUpload"_qs).empty());
    QVERIFY(w.uploader().cancelHandles().isEmpty());

    // Discarding, unlike cancelling, removes the spectrum's entries together with their file on
    // disk.
    QVERIFY(run(w.uploader().discardPendingMedia(1))->done);
    QVERIFY(w.media().state().empty());
    QVERIFY(!QFileInfo::exists(w.dir.filePath(u"spectrum_1.json"_qs)));
  }

  // Leaving an editor cancels only the uploads it counted.
  void cancellingNamedUploadsLeavesTheOthers() {
    UploadWorld w;
    w.objects().holdPuts = true;
    w.media().registerUpload(readyQuestion(uuidText(55)));
    auto flush = start(w.uploader().flushPending());
    QVERIFY(waitUntil([&] { return w.objects().heldPuts() == 1; }));
    const std::shared_ptr<CancelHandle> handle = *w.uploader().cancelHandles().begin();
    // No running upload has this id, so the call must leave the held one and its handle alone.
    w.uploader().cancelUploads({uuidText(56)});
    QVERIFY(!handle->isCancelled());
    QCOMPARE(w.uploader().cancelHandles().size(), 1);
    w.uploader().cancelUploads({uuidText(55)});
    QCOMPARE(handle->reason(), u"用户取消上传"_qs);
    // The handle is gone as soon as cancelUploads() returns, before the flush itself has finished.
    QVERIFY(w.uploader().cancelHandles().isEmpty());
    QVERIFY(waitDone(*flush));
  }

  void overlappingRunsUploadEachEntryOnce() {
    UploadWorld w;
    w.media().registerUpload(readyQuestion(uuidText(60)));
    w.media().registerUpload(readyLecture(uuidText(61)));
    auto first = start(w.uploader().flushPending());
    // Arrives during the first run: the run after it takes it.
    w.media().registerUpload(readyQuestion(uuidText(62)));
    auto second = start(w.uploader().flushPending());
    auto third = start(w.uploader().flushPending());
    QVERIFY(waitDone(*first) && waitDone(*second) && waitDone(*third));
    QVERIFY(!first->error && !second->error && !third->error);
    QVERIFY(w.media().state().empty());
    // Three entries, three flushes, and still one PUT and one confirmation for each entry. Runs
    // that worked side by side could send the same entry twice and charge for it twice.
    QCOMPARE(w.objects().confirmations.size(), size_t(3));
    QCOMPARE(w.requestsTo("PUT"), 3);
  }

  void anUploadKilledMidwayGoesUpOnceAfterARestart() {
    UploadWorld w;
    const qint64 before = w.balance();
    w.objects().holdPuts = true;
    w.media().registerUpload(readyQuestion(uuidText(70)));
    start(w.uploader().flushPending());
    QVERIFY(waitUntil([&] { return w.objects().heldPuts() == 1; }));
    // The store writes its file in the background. Waiting for it here ensures that the
    // "uploading" status is on disk when the file is read and when the world is reopened.
    QVERIFY(run(w.media().whenWritten())->done);
    QCOMPARE(readJsonFile(w.dir.filePath(u"spectrum_1.json"_qs))["uploads"][0]["status"].get<std::string>(),
             "uploading");

    // The program ends here; the held transfer never completes.
    w.reopen();
    // Lifted only after the reopening, so that the transfer from before the restart cannot get
    // through.
    w.objects().holdPuts = false;
    QVERIFY(run(w.media().restoreForSpectrum({}, 1))->done);
    // The file said "uploading", but no run owns that transfer any more, so restoring makes the
    // entry ready again. Left as it was, no flush would pick it up.
    QCOMPARE(w.entry(uuidText(70))->status, PendingMediaStatus::readyToUpload);
    QVERIFY(run(restoreAndFlushPendingMedia(*w.container, 1))->done);
    QVERIFY(w.media().state().empty());
    QCOMPARE(w.objects().confirmations.size(), size_t(1));
    // One confirmation and one fee of 20, although the transfer was begun twice.
    QCOMPARE(w.balance(), before - 20);
  }

  void aTransferThatFallsSilentFails() {
    UploadWorld w;
    w.objects().holdPuts = true;
    // Shortened so that the held PUT, which gets no answer, runs into the limit within the test.
    // In contrast to a cancelled upload, the entry then counts as failed.
    w.uploader().setIdleLimit(std::chrono::milliseconds(300));
    w.media().registerUpload(readyQuestion(uuidText(80), "small"));
    QVERIFY(run(w.uploader().flushPending())->done);
    QCOMPARE(w.entry(uuidText(80))->status, PendingMediaStatus::failed);
    QCOMPARE(w.entry(uuidText(80))->error, std::optional(u"对象存储长时间无响应"_qs));
  }

  void theObjectStoreChecksEveryAddress_data() {
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<int>("status");
    // The untouched address must work, so that a 403 in the other rows comes from the one thing
    // they change.
    QTest::newRow("as signed") << "" << 200;
    QTest::newRow("other signature") << "signature" << 403;
    QTest::newRow("other method") << "method" << 403;
    QTest::newRow("other object") << "path" << 403;
    QTest::newRow("window passed") << "passed" << 403;
    QTest::newRow("window not begun") << "early" << 403;
    QTest::newRow("no object") << "missing" << 404;
  }

  void theObjectStoreChecksEveryAddress() {
    QFETCH(QString, tamper);
    QFETCH(int, status);
    UploadWorld w;
    w.objects().objects.insert(u"1/"_qs + uuidText(90), {"body", "image/png"});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Start and end in seconds since the epoch. Left empty, signedAddress() chooses the window
    // itself.
    std::optional<std::pair<qint64, qint64>> window;
    if (tamper == u"passed") window = std::pair(now - 100, now - 1);
    if (tamper == u"early") window = std::pair(now + 100, now + 200);
    // The address is properly signed for a key that holds no object, so the checks pass and the
    // answer is 404.
    const QString key = tamper == u"missing" ? uuidText(91) : uuidText(90);
    QString address = w.objects().signedAddress(w.server.url(), "GET", 1, key, window);
    if (tamper == u"signature") address.replace(address.size() - 4, 4, u"0000"_qs);
    if (tamper == u"method") address.replace(u"q-method=GET"_qs, u"q-method=PUT"_qs);
    // Changed after signing. No object is stored under 92 either, yet the expected answer is 403
    // and not 404, so the signature has to be checked before the object is looked up.
    if (tamper == u"path") address.replace(uuidText(90), uuidText(92));
    QCOMPARE(w.fetch(address).first, status);
  }

  void onlyTheOwnerMayChangeMedia() {
    UploadWorld w;
    auto& cos = w.client->endpoints().cos;
    // Spectrum 2 is not the caller's: upload, delete and confirmation are refused, while a read
    // address is still given out. For spectrum 9 even the read is refused.
    const auto put = run(cos.putSpectrumContentSignedUrl(2, kProblemA, uuidText(95), u"image/png"_qs));
    QVERIFY(failureAs<WireException>(*put));
    QVERIFY(failureAs<WireException>(
        *run(cos.getSectionContentSignedUrl(2, kNodeA, uuidText(95), CosType::DELETE))));
    QVERIFY(failureAs<WireException>(*run(cos.confirmUpload(2, kProblemA, uuidText(95), 4, 100))));
    const auto read = run(cos.getSpectrumContentSignedUrl(2, kProblemA, uuidText(95), CosType::GET));
    QVERIFY(read->get().has_value());
    QVERIFY(failureAs<WireException>(
        *run(cos.getSpectrumContentSignedUrl(9, kProblemA, uuidText(95), CosType::GET))));
  }
};

// Runs with a QCoreApplication, which gives the transfers their event loop without needing a
// display; no widget may be created in this test.
QTEST_GUILESS_MAIN(DeferredUploadTest)
#include "test_deferred_upload.moc"
