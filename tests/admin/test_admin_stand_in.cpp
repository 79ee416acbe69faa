// The stand-in's operator consoles through the real client: who is refused, crash issues grouped from
// the logs it received, the export document, the edit lock released from above, growth figures and the
// calibration gate.
#include <QTest>

#include "await_task.h"
#include "endpoints.h"
#include "stand_in_admin.h"
#include "stand_in_feedback.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"
#include "stand_in_spectrum.h"

using namespace vorlen;
using vorlen::test::failureAs;
using vorlen::test::run;

namespace {

// Gives the client whatever authorization string the test last stored in value, so a test changes
// user by assigning a member and keeps the same client.
class FixedSession : public AuthKeyProvider {
 public:
  std::optional<QString> value;
  // The string is copied into a local before co_return, so the caller gets its own value and a
  // later signInAs does not alter one already handed out.
  QCoro::Task<std::optional<QString>> authorizationValue() override {
    std::optional<QString> copy = value;
    co_return copy;
  }
};

const Uuid kAuthor = Uuid::fromText(u"3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
// Must equal the auth user id that the seeds bind to phone 13800000001;
// theSeedsAdminPhoneAccountIsAnAdmin checks that, and the console tests sign in with it.
const Uuid kAdmin = Uuid::fromText(u"0c9d8e7f-6a5b-4c3d-8e2f-1a0b9c8d7e6f");

// Builds a log in which message, stack, time and version are the caller's choice. OS and device
// are fixed, so they cannot cause a difference between issues, and createdAt repeats occurredAt.
CrashLog crash(const QString& message, const QString& stack, const char* occurredAt, const QString& version) {
  return CrashLog{.appVersion = version,
                  .osVersion = QStringLiteral("Debian 12"),
                  .deviceModel = QStringLiteral("desktop"),
                  .errorMessage = message,
                  .stackTrace = stack,
                  .occurredAt = Timestamp::parseIso(QString::fromLatin1(occurredAt)),
                  .createdAt = Timestamp::parseIso(QString::fromLatin1(occurredAt))};
}

// True when the call ended in a failure that failureAs finds to be an E; a call that succeeded or
// failed with another type gives false. T is deduced from the outcome, so callers name just the
// error type.
template <class E, class T>
bool failsWith(const std::shared_ptr<test::Outcome<T>>& outcome) {
  return failureAs<E>(*outcome) != nullptr;
}

}  // namespace

// QtTest runs all the slots on one object, so session_.value outlives the server that issued its
// token. A new test therefore has to call signInAs or upload before its first client call.
class TestAdminStandIn : public QObject {
  Q_OBJECT

  std::unique_ptr<standin::Server> server_;
  // Holds a raw pointer to session_, which as a plain member lives as long as the test object;
  // cleanup drops the client well before that.
  std::unique_ptr<ApiClient> client_;
  FixedSession session_;

  // Takes a session straight from the server's auth part, with no login call, and writes it as a
  // bearer value. Calls made afterwards run as this user, also through endpoint references fetched
  // earlier from client_.
  void signInAs(const Uuid& user) {
    session_.value = QStringLiteral("Bearer ") + server_->auth().issueSession(user).token;
  }
  // Sends crash logs as the app does, signed in as the user.
  void upload(const Uuid& user, std::vector<CrashLog> logs) {
    // The user stays signed in after upload returns, so the last upload in a test decides who
    // makes the calls that follow.
    signInAs(user);
    auto sent = run(client_->endpoints().telemetry.reportCrashBatch(std::move(logs)));
    // A failing QVERIFY in a helper returns from the helper alone: the test is marked failed, but
    // its body goes on.
    QVERIFY(sent->get());
  }

 private slots:
  void init() {
    server_ = std::make_unique<standin::Server>();
    server_->setLogging(false);
    // The server has to be listening before the client is built from its url below.
    QVERIFY(server_->listen());
    server_->seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed.json"));
    // Loaded on top of the base seed; the figures the tests compare with, such as 8 nodes or 5
    // registered users, depend on what these two files hold.
    server_->seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_admin.json"));
    client_ = std::make_unique<ApiClient>(server_->url());
    client_->setAuthKeyProvider(&session_);
  }
  void cleanup() {
    // The client goes first, since it was built on the url of the server that is destroyed next.
    client_.reset();
    server_.reset();
  }

  void theSeedsAdminPhoneAccountIsAnAdmin() {
    // Looks the account up in the server's own data, so the id is checked apart from any client
    // call; the admin status is then asked through the client.
    const auto* admin = server_->sms().userOfPhone(QStringLiteral("13800000001"));
    QVERIFY(admin);
    QCOMPARE(admin->authUserId, kAdmin);
    signInAs(admin->authUserId);
    QVERIFY(run(client_->endpoints().adminStatus.getCurrentAdminStatus())->get().isAdmin);
  }

  // Each console's first server call, as a non-admin.
  void nonAdminsAreRefusedOnEachConsolesFirstCall() {
    signInAs(kAuthor);
    auto& e = client_->endpoints();
    // The check is for ServerCallForbidden in particular. A bad argument or a missing record would
    // surface as another error type and fail the test, so these calls prove the role check itself.
    QVERIFY(failsWith<ServerCallForbidden>(run(e.telemetryAdmin.getCrashIssueList(std::nullopt, 100, 0))));
    // A user's id is passed where an issue's id belongs. The expected answer is still the refusal,
    // so the test needs no existing issue here.
    QVERIFY(failsWith<ServerCallForbidden>(run(e.telemetryAdmin.getCrashIssueDetail(kAdmin.text()))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e.adminSpectrumExport.exportSpectrumById(1, {}))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e.adminSpectrumExport.exportSpectrumsByIds({1}, {}))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e.adminSpectrumExport.getSpectrumNodeSummaries(1))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e.adminSpectrumLock.getEditSpectrumLockStatus(1))));
    QVERIFY(failsWith<ServerCallForbidden>(
        run(e.adminSpectrumLock.forceReleaseEditSpectrumLock(1, std::nullopt))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e.adminGrowthDashboard.getGrowthDashboardSummary(
        std::nullopt, AdminGrowthTimeWindowPreset::last7Days, std::nullopt, std::nullopt))));
    QVERIFY(failsWith<ServerCallForbidden>(run(e.adminDrillCalibration.getDrillCalibrationConfig())));
    // The crash workbench asks first whether the operator's pane is open: for others it is not.
    QCOMPARE(run(e.feedback.getMyFeedbackUiAccess())->get().showOpsEntry, false);
    // Only the session changes between the two questions, so the flag turning from false to true
    // comes from the role of the caller.
    signInAs(kAdmin);
    QCOMPARE(run(e.feedback.getMyFeedbackUiAccess())->get().showOpsEntry, true);
  }

  void crashLogsBecomeIssuesByFingerprint() {
    // Three logs share this message and stack and differ in time, version and uploader. They must
    // fall into one issue, while the "disk full" log with its own stack makes the second.
    const QString stack = QStringLiteral("#0 vorlen::Canvas::paint\n#1 QWidget::event\n");
    upload(kAuthor,
           {crash(QStringLiteral("null node"), stack, "2024-03-01T10:00:00Z", QStringLiteral("1.0.0")),
            crash(QStringLiteral("null node"), stack, "2024-03-02T10:00:00Z", QStringLiteral("1.1.0"))});
    // Uploading as the admin last also leaves the admin signed in, which the telemetryAdmin calls
    // below need.
    upload(kAdmin,
           {crash(QStringLiteral("null node"), stack, "2024-03-03T10:00:00Z", QStringLiteral("1.2.0")),
            crash(QStringLiteral("disk full"), QStringLiteral("#0 save"), "2024-02-01T10:00:00Z",
                  QStringLiteral("1.0.0"))});
    auto& t = client_->endpoints().telemetryAdmin;
    const std::vector<CrashIssue> issues = run(t.getCrashIssueList(std::nullopt, 100, 0))->get();
    QCOMPARE(issues.size(), size_t(2));
    // The "null node" issue leads both by count, 3 against 1, and by latest time, 3 March against
    // 1 February, so either way of sorting satisfies this. The reference stays good because issues
    // lives to the end of the test.
    const CrashIssue& top = issues.front();
    QCOMPARE(top.sampleErrorMessage, QStringLiteral("null node"));
    // Two logs from the author plus one from the admin make 3 occurrences but 2 affected users:
    // users are counted once however many logs they send.
    QCOMPARE(top.occurrenceCount, 3);
    QCOMPARE(top.affectedUserCount, 2);
    QCOMPARE(top.latestAppVersion, QStringLiteral("1.2.0"));
    // First seen is the earliest occurredAt in the group, not the time of upload. toIsoUtc writes
    // milliseconds, hence .000Z where the input had none.
    QCOMPARE(top.firstSeenAt.toIsoUtc(), QStringLiteral("2024-03-01T10:00:00.000Z"));
    QCOMPARE(top.status, CrashIssueStatus::newIssue);
    const QString id = top.id->text();
    // A limit of 2 at offset 0 returns two of the three logs, newest first, so the front one is
    // version 1.2.0 of 3 March.
    const std::vector<CrashLog> samples = run(t.getCrashIssueLogs(id, 2, 0))->get();
    QCOMPARE(samples.size(), size_t(2));
    QCOMPARE(samples.front().appVersion, QStringLiteral("1.2.0"));
    QCOMPARE(samples.front().issueId, top.id);

    // A note, a status, a report with its linked case, which the operator can read.
    run(t.appendCrashIssueNote(id, QStringLiteral(" 复现于大题谱 ")))->get();
    // A note of blanks alone is refused, and the single note found in the detail below shows that
    // nothing was stored for it. That note also comes back without the spaces it was sent with.
    QVERIFY(failsWith<WireException>(run(t.appendCrashIssueNote(id, QStringLiteral("  ")))));
    CrashIssue detail = run(t.getCrashIssueDetail(id))->get();
    QCOMPARE(detail.notes->size(), size_t(1));
    QCOMPARE(detail.notes->front().content, QStringLiteral("复现于大题谱"));
    // No call here has set a status: it moved from newIssue to triaging with the first note.
    QCOMPARE(detail.status, CrashIssueStatus::triaging);
    // The call succeeds with an empty optional as long as no case is linked; a missing link is not
    // an error.
    QVERIFY(!run(t.getLinkedFeedbackCaseId(id))->get());
    const CrashIssue reported =
        run(t.reportCrashIssue(id, TriageDecision::report,
                               {FeedbackTagType::enhancement, FeedbackTagType::bug}, std::nullopt))
            ->get();
    QCOMPARE(reported.status, CrashIssueStatus::reported);
    const std::optional<Uuid> caseId = run(t.getLinkedFeedbackCaseId(id))->get();
    // Guards the dereference of caseId in the next call.
    QVERIFY(caseId);
    const FeedbackCase linked = run(client_->endpoints().feedback.getCaseDetail(*caseId))->get();
    // The tags are joined in the order they were passed, enhancement before bug, and are not
    // sorted.
    QCOMPARE(linked.tagsCsv, QStringLiteral("enhancement,bug"));
    QCOMPARE(linked.sourceRefId, top.id);
    // The issue is already reported and this time no tags are given; the call must fail and not
    // open a second case.
    QVERIFY(failsWith<WireException>(run(t.reportCrashIssue(id, TriageDecision::report, {}, std::nullopt))));
    QCOMPARE(run(t.updateCrashIssueStatus(id, CrashIssueStatus::archived))->get().status,
             CrashIssueStatus::archived);
    // The filter leaves out the "disk full" issue, which was never archived, so one of the two
    // remains.
    QCOMPARE(run(t.getCrashIssueList(CrashIssueStatus::archived, 100, 0))->get().size(), size_t(1));
    // A freshly generated id matches no issue, and the detail call then fails where a list would
    // just come back empty.
    QVERIFY(failsWith<WireException>(run(t.getCrashIssueDetail(Uuid::generate().text()))));
  }

  void exportsDocumentsAndSubtrees() {
    signInAs(kAdmin);
    auto& e = client_->endpoints().adminSpectrumExport;
    const AdminSpectrumExportItem whole = run(e.exportSpectrumById(1, {}))->get();
    QVERIFY(whole.success);
    // The payload is a JSON document carried as text inside the answer, so it has to be parsed on
    // its own.
    const Json document = parseJson(whole.jsonPayload->toUtf8());
    QCOMPARE(document.at("nodes").size(), size_t(8));
    QCOMPARE(document.at("problemContents").size(), size_t(2));
    const std::vector<AdminSpectrumNodeSummary> nodes = run(e.getSpectrumNodeSummaries(1))->get();
    QCOMPARE(nodes.front().title, QStringLiteral("函数"));
    // The second summary lies one level down, and its node serves as the root of the partial
    // export below.
    QCOMPARE(nodes.at(1).depth, 1);
    const AdminSpectrumExportOptions subtree{.includeProblemContents = false,
                                             .rootNodeId = nodes.at(1).nodeId};
    const Json part = parseJson(run(e.exportSpectrumById(1, subtree))->get().jsonPayload->toUtf8());
    // Three of the eight nodes remain: the chosen root and what hangs under it.
    QCOMPARE(part.at("nodes").size(), size_t(3));
    // With the contents switched off the key is left out altogether, not written as an empty
    // array.
    QVERIFY(!part.contains("problemContents"));
    // 404 is a spectrum id here, one that cannot be exported. It must not sink the batch: spectrum
    // 2 counts as the success and 404 is listed among the failures.
    const AdminSpectrumExportBatchResponse batch = run(e.exportSpectrumsByIds({2, 404}, {}))->get();
    QCOMPARE(batch.meta->requestedBy, kAdmin);
    QCOMPARE(batch.meta->successCount, 1);
    QCOMPARE(batch.failures.size(), size_t(1));
    QCOMPARE(batch.failures.front().spectrumId, 404);
  }

  void aForceReleaseMakesTheHoldersNextTouchFail() {
    signInAs(kAuthor);
    auto& spectrum = client_->endpoints().spectrum;
    // The first touch takes the lock for this editor session; the same call made again would
    // extend the hold, which is what the release below has to prevent.
    QVERIFY(run(spectrum.touchEditSpectrumLock(1, QStringLiteral("editor-1")))->get());
    signInAs(kAdmin);
    auto& lock = client_->endpoints().adminSpectrumLock;
    const AdminSpectrumLockStatus held = run(lock.getEditSpectrumLockStatus(1))->get();
    QVERIFY(held.isLocked);
    QCOMPARE(held.activeEditorSessionId, QStringLiteral("editor-1"));
    // The expiry is compared with the server's own clock from the same answer, so a difference to
    // the local clock cannot matter.
    QVERIFY(held.editLockUntil && *held.editLockUntil > held.serverNow);
    QVERIFY(run(lock.forceReleaseEditSpectrumLock(1, QStringLiteral("值班排障")))->get());
    QCOMPARE(standin::adminConsolesOf(*server_).lockReleases.back().second, QStringLiteral("值班排障"));
    QVERIFY(!run(lock.getEditSpectrumLockStatus(1))->get().isLocked);
    // Nothing is locked any more, so a second release answers false and does not throw.
    QVERIFY(!run(lock.forceReleaseEditSpectrumLock(1, std::nullopt))->get());
    signInAs(kAuthor);
    // The same user and the same session id as before: a forced release bars that session for
    // good, not merely until its next touch.
    const auto refused = run(spectrum.touchEditSpectrumLock(1, QStringLiteral("editor-1")));
    QVERIFY(failsWith<WireException>(refused));
    // A new session of the author takes it again.
    QVERIFY(run(spectrum.touchEditSpectrumLock(1, QStringLiteral("editor-2")))->get());
  }

  void growthCountsAttributedUsersAndAlipayRecharges() {
    signInAs(kAdmin);
    auto& g = client_->endpoints().adminGrowthDashboard;
    // Passes no custom bounds, so it suits the presets alone; the custom window further down calls
    // the endpoint directly.
    const auto summary = [&](std::optional<QString> code, AdminGrowthTimeWindowPreset preset) {
      return run(g.getGrowthDashboardSummary(code, preset, std::nullopt, std::nullopt))->get();
    };
    const AdminGrowthDashboardResponse all = summary(std::nullopt, AdminGrowthTimeWindowPreset::last7Days);
    QCOMPARE(all.registered->totalCount, 5);
    QCOMPARE(all.growth->totalCount, 3);
    // Written as a sum to show the two recharges behind transactionCount, 11205 in all.
    QCOMPARE(all.recharge->totalAmount, 1205 + 10000);
    QCOMPARE(all.recharge->transactionCount, 2);
    QVERIFY(!all.appliedInviteCode);
    // The end is exclusive, so seven days span exactly 604800000000 microseconds. The qint64 cast
    // keeps that product from overflowing int.
    QCOMPARE((all.windowEndUtcExclusive - all.windowStartUtc).microseconds(), qint64(7) * 86400 * 1000000);
    const AdminGrowthDashboardResponse code =
        summary(QStringLiteral("VORLEN2026"), AdminGrowthTimeWindowPreset::last30Days);
    QCOMPARE(code.appliedInviteCode, QStringLiteral("VORLEN2026"));
    QCOMPARE(code.registered->authorCount, 1);
    QCOMPARE(code.registered->viewerCount, 2);
    QCOMPARE(code.growth->totalCount, 3);
    // Two things change against the first query: the wider window can add recharges and the code
    // can drop some. So 5000 comes in with the 30 days and 10000 falls out with the code.
    QCOMPARE(code.recharge->totalAmount, 1205 + 5000);
    // A code nobody can hold filters nothing.
    QVERIFY(!summary(QStringLiteral("NOPE"), AdminGrowthTimeWindowPreset::last7Days).appliedInviteCode);
    const auto custom = run(g.getGrowthDashboardSummary(std::nullopt, AdminGrowthTimeWindowPreset::custom,
                                                        Timestamp::parseIso(u"2024-01-02T00:00:00Z"),
                                                        Timestamp::parseIso(u"2024-01-08T00:00:00Z")))
                            ->get();
    // The bounds are taken as whole days at UTC+8: 2 January begins at 16:00 UTC on the 1st. The
    // given end day is included, so the exclusive end is the start of 9 January there, 16:00 UTC
    // on the 8th.
    QCOMPARE(custom.windowStartUtc.toIsoUtc(), QStringLiteral("2024-01-01T16:00:00.000Z"));
    QCOMPARE(custom.windowEndUtcExclusive.toIsoUtc(), QStringLiteral("2024-01-08T16:00:00.000Z"));
  }

  void calibrationSavesAndTheDistributionFollows() {
    signInAs(kAdmin);
    auto& d = client_->endpoints().adminDrillCalibration;
    AdminDrillCalibrationConfigView config = run(d.getDrillCalibrationConfig())->get();
    QVERIFY(config.seeded);
    const AdminDrillCalibrationDistribution before = run(d.getDrillCalibrationDistribution())->get();
    QCOMPARE(before.sampleCount, 9);
    QCOMPARE(before.pendingBacklog, 2);
    // A lower minimum lets drills with fewer verified samples count, so the silent count must drop
    // strictly once this is saved.
    config.minVerifiedSamples = 2;
    const AdminDrillCalibrationConfigView saved = run(d.saveDrillCalibrationConfig(config))->get();
    QVERIFY(saved.updatedAt);
    const AdminDrillCalibrationDistribution after = run(d.getDrillCalibrationDistribution())->get();
    QVERIFY(after.silentCount < before.silentCount);
    // Apart from mode this is the config that was accepted above, so the server has to validate
    // the value and not store any string.
    config.mode = QStringLiteral("loud");
    QVERIFY(failsWith<WireException>(run(d.saveDrillCalibrationConfig(config))));
  }
};

// Runs with a QCoreApplication, enough for the event loop that the network calls need, and no
// display.
QTEST_GUILESS_MAIN(TestAdminStandIn)
#include "test_admin_stand_in.moc"
