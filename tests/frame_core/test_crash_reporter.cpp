/*
 * Runs a CrashReporter against a temporary directory and checks both halves of its work. Recorded
 * errors must turn up as JSON files in crash_reports, and since the writing may finish after the
 * call returns, those tests poll while the event loop turns. Files planted by writeFile go through
 * uploadPending, which looks at the configuration, then the agreement check, then the upload
 * callback; acceptedIs and FakeServer supply the last two. What is left in the directory, together
 * with the captured log lines, tells whether files were sent, dropped or kept.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "frame/config/app_config.h"
#include "frame/crash/crash_reporter.h"
#include "log_capture.h"
#include "run_task.h"
#include "runtime/timestamp.h"

using namespace vorlen;
using vorlen::test::LogCapture;
using vorlen::test::runTask;

namespace {

// The second and third strings come back as deviceModel and appVersion in recorded files, so the
// assertions below repeat them.
const CrashDeviceInfo kDevice{QStringLiteral("Test OS 1.2"), QStringLiteral("testos"),
                              QStringLiteral("3.4.5")};

QString member(const Json& object, const char* key) {
  return toQString(object.at(key).get<std::string>());
}

AppConfig configWithAgreement(std::optional<QString> version) {
  AppConfig c;
  c.agreementVersion = std::move(version);
  return c;
}

// Stands in for the server: records each batch, or fails when told to.
struct FakeServer {
  std::vector<std::vector<CrashLog>> batches;
  bool fail = false;
  // The returned callable holds a pointer to this server, so the server has to live until the
  // upload task has finished.
  CrashReporter::UploadBatch upload() {
    return [this](std::vector<CrashLog> logs) -> QCoro::Task<void> {
      // The batch is stored before the failure is raised, so a refused upload still counts as an
      // attempt in batches.
      batches.push_back(logs);
      if (fail) throw std::runtime_error("connection refused");
      // This makes the lambda a coroutine, so the exception above is kept in the task and surfaces
      // where it is awaited, not at the call.
      co_return;
    };
  }
};

// Accepts exactly one version. When asked is given it counts the consultations, which lets a test
// prove that the check was never reached.
CrashReporter::IsAcceptedAgreementVersion acceptedIs(QString accepted, int* asked = nullptr) {
  return [accepted, asked](QString version) -> QCoro::Task<bool> {
    if (asked) ++*asked;
    co_return version == accepted;
  };
}

}  // namespace

class TestCrashReporter : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> support_;
  // Declared after support_, so it is destroyed first and the directory outlives the reporter when
  // the suite ends.
  std::unique_ptr<CrashReporter> reporter_;

  QString crashDir() const { return support_->path() + QStringLiteral("/crash_reports"); }
  // A folder that does not exist yet gives an empty list, so this can be polled before the first
  // write.
  QStringList crashFiles() const { return QDir(crashDir()).entryList(QDir::Files, QDir::Name); }
  // Reads the one file present. With no file, or more than one, it gives a null value, and
  // member() then throws on it instead of reading an arbitrary file.
  Json readOnly() const {
    const QStringList files = crashFiles();
    if (files.size() != 1) return Json();
    QFile f(crashDir() + QLatin1Char('/') + files[0]);
    if (!f.open(QIODevice::ReadOnly)) return Json();
    return Json::parse(f.readAll().toStdString());
  }
  // The QFile closes on return, which flushes the content before the reporter looks at the folder.
  void writeFile(const QString& name, const QByteArray& content) {
    QDir().mkpath(crashDir());
    QFile f(crashDir() + QLatin1Char('/') + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
  }

 private slots:
  // QtTest calls this before each test function and each data row, so no row sees files of
  // another.
  void init() {
    support_ = std::make_unique<QTemporaryDir>();
    const QString path = support_->path();
    // The path is captured by value, so a reporter stays tied to its own directory even after
    // support_ is replaced.
    reporter_ = std::make_unique<CrashReporter>([path] { return path; }, kDevice);
  }

  void recordedErrorBecomesOneFile() {
    const Timestamp before = Timestamp::now();
    reporter_->recordError(QStringLiteral("boom"), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(crashFiles().size(), 1, 5000);
    QVERIFY(
        QRegularExpression(QStringLiteral("^crash_\\d+_\\d{4}\\.json$")).match(crashFiles()[0]).hasMatch());
    const Json content = readOnly();
    std::vector<std::string> keys;
    for (const auto& [k, v] : content.items()) keys.push_back(k);
    // Comparing vectors checks the order as well as the names. The order is not alphabetical, so
    // Json has to keep members as they stand in the file.
    QCOMPARE(keys, (std::vector<std::string>{"errorMessage", "stackTrace", "occurredAt", "osVersion",
                                             "deviceModel", "appVersion"}));
    QCOMPARE(member(content, "errorMessage"), QStringLiteral("boom"));
    // A missing stack trace is stored as empty text, not as null, which member() could not read as
    // a string.
    QCOMPARE(member(content, "stackTrace"), QStringLiteral(""));
    QCOMPARE(member(content, "deviceModel"), QStringLiteral("testos"));
    QCOMPARE(member(content, "appVersion"), QStringLiteral("3.4.5"));
    const QString occurred = toQString(content["occurredAt"].get<std::string>());
    QVERIFY(occurred.endsWith(u'Z'));
    // The bound is cut to whole milliseconds: 5000456 µs becomes 5000000, so a stored time that
    // kept only milliseconds does not look earlier than the call.
    QVERIFY(Timestamp::parseIso(occurred) >=
            Timestamp::fromMicroseconds(before.microsecondsSinceEpoch() / 1000 * 1000));
  }

  void longTextsAreCut_data() {
    QTest::addColumn<int>("messageLength");
    QTest::addColumn<int>("traceLength");
    QTest::addColumn<int>("storedMessage");
    QTest::addColumn<int>("storedTrace");
    const int mark = 15;  // "... [truncated]"
    QTest::newRow("at the limits") << 2000 << 8000 << 2000 << 8000;
    // The mark is added after the cut, not counted within the limit: 2001 characters become 2000 +
    // 15 = 2015, longer than the input.
    QTest::newRow("one over") << 2001 << 8001 << 2000 + mark << 8000 + mark;
  }
  void longTextsAreCut() {
    QFETCH(int, messageLength);
    QFETCH(int, traceLength);
    QFETCH(int, storedMessage);
    QFETCH(int, storedTrace);
    reporter_->recordError(QString(messageLength, u'm'), QString(traceLength, u't'));
    QTRY_COMPARE_WITH_TIMEOUT(crashFiles().size(), 1, 5000);
    const Json content = readOnly();
    const QString message = toQString(content["errorMessage"].get<std::string>());
    QCOMPARE(message.size(), storedMessage);
    QCOMPARE(toQString(content["stackTrace"].get<std::string>()).size(), storedTrace);
    // The "m" in front of the mark shows that it follows the kept text directly.
    if (messageLength > 2000) QVERIFY(message.endsWith(QStringLiteral("m... [truncated]")));
  }

  void floodGivesOneFileEach() {
    // The loop never returns to the event loop, so the errors pile up. Reaching 300 files needs a
    // distinct name for each, as a repeated name would overwrite an earlier file.
    for (int i = 0; i < 300; ++i) reporter_->recordError(QStringLiteral("error %1").arg(i), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(crashFiles().size(), 300, 10000);
    // The last file can appear before the reporter leaves its draining state, so that is awaited
    // separately.
    QTRY_VERIFY_WITH_TIMEOUT(!reporter_->draining(), 5000);
  }

  void failedWriteIsLoggedNotRaised() {
    LogCapture log;
    // An empty support path makes the write fail. The error must end as one log line, and draining
    // must still finish, so a failure cannot leave the reporter stuck.
    CrashReporter noSupport([] { return QString(); }, kDevice);
    noSupport.recordError(QStringLiteral("boom"), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 1, 5000);
    QVERIFY(log.lines[0].startsWith(QStringLiteral("CrashReporter.recordError failed: ")));
    QTRY_VERIFY_WITH_TIMEOUT(!noSupport.draining(), 5000);
  }

  void uploadNeedsAConfiguredAgreement_data() {
    QTest::addColumn<std::optional<QString>>("configured");
    QTest::newRow("absent") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>(QString());
  }
  void uploadNeedsAConfiguredAgreement() {
    QFETCH(std::optional<QString>, configured);
    writeFile(QStringLiteral("crash_1_0001.json"), "{\"errorMessage\": \"x\"}");
    LogCapture log;
    FakeServer server;
    int asked = 0;
    // This check would accept an empty version, so in the "empty" row only the configuration test
    // stands between the file and the server. A count of zero shows that the check was not even
    // asked.
    runTask(reporter_->uploadPending(configWithAgreement(configured), acceptedIs(QString(), &asked),
                                     server.upload()));
    QCOMPARE(log.lines,
             QStringList{QStringLiteral(
                 "CrashReporter: agreementVersion not configured, skipping upload for compliance safety.")});
    QCOMPARE(asked, 0);
    QVERIFY(server.batches.empty());
    QCOMPARE(crashFiles().size(), 1);
  }

  // Unlike a missing configuration, an agreement that was not accepted leaves no log line; the
  // file stays for a later call.
  void otherAcceptedAgreementSendsNothingSilently() {
    writeFile(QStringLiteral("crash_1_0001.json"), "{\"errorMessage\": \"x\"}");
    LogCapture log;
    FakeServer server;
    // Three spaces count as configured, and were never accepted.
    runTask(reporter_->uploadPending(configWithAgreement(QStringLiteral("   ")),
                                     acceptedIs(QStringLiteral("2026-09-04")), server.upload()));
    QVERIFY(log.lines.isEmpty());
    QVERIFY(server.batches.empty());
    QCOMPARE(crashFiles().size(), 1);
  }

  void sendsFiftyAndKeepsTheRest() {
    for (int i = 0; i < 120; ++i) {
      // The names run from crash_1000_0000.json to crash_1119_0119.json, all of equal width, so
      // sorting by name follows the counter.
      writeFile(QStringLiteral("crash_%1_%2.json").arg(1000 + i).arg(i, 4, 10, QChar(u'0')),
                "{\"errorMessage\": \"e\", \"occurredAt\": \"2026-01-02T03:04:05.678Z\"}");
    }
    // Does not fit the crash file naming, so it must be neither sent nor deleted.
    writeFile(QStringLiteral("notes.txt"), "not a crash");
    LogCapture log;
    FakeServer server;
    runTask(reporter_->uploadPending(configWithAgreement(QStringLiteral("v1")),
                                     acceptedIs(QStringLiteral("v1")), server.upload()));
    // One call sends one batch of at most fifty; it does not loop over the remaining 70 files.
    QCOMPARE(server.batches.size(), size_t(1));
    QCOMPARE(server.batches[0].size(), size_t(50));
    QCOMPARE(crashFiles().size(), 71);  // 70 crash files and the text file
    QCOMPARE(log.lines, QStringList{QStringLiteral("CrashReporter: uploaded 50 crash log(s)")});
    // All files have the same content, so these checks do not depend on which of them comes first.
    // Members absent from the file get the defaults checked here.
    const CrashLog& first = server.batches[0][0];
    QCOMPARE(first.occurredAt, Timestamp::parseIso(u"2026-01-02T03:04:05.678Z"));
    QCOMPARE(first.appVersion, QStringLiteral("unknown"));
    QCOMPARE(first.osVersion, QStringLiteral("unknown"));
    QCOMPARE(first.stackTrace, QString());
  }

  // Each row fails at another stage: valid JSON that is no object, JSON cut short, a number where
  // text is expected, and text that is no time.
  void brokenFilesAreLoggedAndDeleted_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("array") << QByteArray("[1, 2]");
    QTest::newRow("malformed") << QByteArray("{\"errorMessage\": ");
    QTest::newRow("member of another type") << QByteArray("{\"errorMessage\": 5}");
    QTest::newRow("bad time") << QByteArray("{\"occurredAt\": \"yesterday\"}");
  }
  void brokenFilesAreLoggedAndDeleted() {
    QFETCH(QByteArray, content);
    writeFile(QStringLiteral("crash_1_0001.json"), content);
    // A null member counts as absent, so this file is good, whereas the number 5 in a text member
    // makes a file broken.
    writeFile(QStringLiteral("crash_2_0002.json"), "{\"errorMessage\": \"good\", \"appVersion\": null}");
    LogCapture log;
    FakeServer server;
    runTask(reporter_->uploadPending(configWithAgreement(QStringLiteral("v1")),
                                     acceptedIs(QStringLiteral("v1")), server.upload()));
    QCOMPARE(server.batches.size(), size_t(1));
    QCOMPARE(server.batches[0].size(), size_t(1));
    QCOMPARE(server.batches[0][0].errorMessage, QStringLiteral("good"));
    // Both are gone for different reasons: the good file was uploaded, and the broken one would
    // fail again on each call.
    QVERIFY(crashFiles().isEmpty());
    QCOMPARE(log.lines.size(), 2);
    const QString prefix = QStringLiteral("CrashReporter: failed to parse ") + crashDir() +
                           QStringLiteral("/crash_1_0001.json: ");
    QVERIFY2(log.lines[0].startsWith(prefix), qPrintable(log.lines[0]));
    QCOMPARE(log.lines[1], QStringLiteral("CrashReporter: uploaded 1 crash log(s)"));
  }

  void failedUploadKeepsEveryFile() {
    // An empty object is a valid log, since each member has a default; both files therefore reach
    // the upload that fails.
    writeFile(QStringLiteral("crash_1_0001.json"), "{}");
    writeFile(QStringLiteral("crash_2_0002.json"), "{}");
    LogCapture log;
    FakeServer server;
    server.fail = true;
    runTask(reporter_->uploadPending(configWithAgreement(QStringLiteral("v1")),
                                     acceptedIs(QStringLiteral("v1")), server.upload()));
    QCOMPARE(log.lines, QStringList{QStringLiteral(
                            "CrashReporter: upload failed, will retry next launch: connection refused")});
    QCOMPARE(crashFiles().size(), 2);
  }

  // The crash folder does not even exist here. The upload must be left out altogether, not called
  // with an empty batch.
  void noFilesNoCall() {
    FakeServer server;
    runTask(reporter_->uploadPending(configWithAgreement(QStringLiteral("v1")),
                                     acceptedIs(QStringLiteral("v1")), server.upload()));
    QVERIFY(server.batches.empty());
  }

  void wireFormOfAnUploadedLog() {
    CrashLog e{.appVersion = QStringLiteral("1.0.0"),
               .osVersion = QStringLiteral("os"),
               .deviceModel = QStringLiteral("macos"),
               .errorMessage = QStringLiteral("m"),
               .stackTrace = QString(),
               .occurredAt = Timestamp::parseIso(u"2026-01-02T03:04:05.678Z"),
               .createdAt = Timestamp::parseIso(u"2026-01-02T03:04:06Z")};
    // The text is compared as a whole, so member order, the absence of spaces and the three
    // decimals matter: a time without a fraction is written as 06.000Z.
    QCOMPARE(QString::fromUtf8(dumpJson(e.toJson())),
             QStringLiteral(
                 "{\"__className__\":\"CrashLog\",\"appVersion\":\"1.0.0\",\"osVersion\":\"os\","
                 "\"deviceModel\":\"macos\",\"errorMessage\":\"m\",\"stackTrace\":\"\","
                 "\"occurredAt\":\"2026-01-02T03:04:05.678Z\",\"createdAt\":\"2026-01-02T03:04:06.000Z\"}"));
  }

  // The text is cut at the plus sign, then trimmed, and replaced by 0.0.0 if nothing is left: "
  // 1.2.3 +x" gives " 1.2.3 " and then "1.2.3", while "+7" gives nothing.
  void appVersionText_data() {
    QTest::addColumn<QString>("packageVersion");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build suffix") << "1.2.3+45"
                                  << "1.2.3";
    QTest::newRow("padded") << " 1.2.3 +x"
                            << "1.2.3";
    QTest::newRow("empty") << ""
                           << "0.0.0";
    QTest::newRow("only build") << "+7"
                                << "0.0.0";
  }
  void appVersionText() {
    QFETCH(QString, packageVersion);
    QFETCH(QString, expected);
    // The version is process-wide state that readAppVersion() takes no argument for, so it is put
    // back for later code.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(packageVersion);
    QCOMPARE(readAppVersion(), expected);
    QCoreApplication::setApplicationVersion(saved);
  }
};

// Creates a QCoreApplication, which supplies the event loop for the polling and the tasks without
// needing a display.
QTEST_GUILESS_MAIN(TestCrashReporter)
#include "test_crash_reporter.moc"
