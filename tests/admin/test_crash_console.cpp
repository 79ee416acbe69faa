// The crash workbench in the whole app as the seed's admin: a crash the app logged comes back as an
// issue after the next start's upload, is reported through the triage sheet, noted and archived on its
// detail page; bad ids, a closed operator pane and failed lookups.
#include <QDir>

#include "admin/admin_widgets.h"
#include "admin/crash_detail_page.h"
#include "admin/crash_list_page.h"
#include "admin_app.h"
#include "frame/startup/error_hooks.h"

using namespace vorlen;
using namespace vorlen::test;
using Showing = admin::AdminShell::Showing;

namespace {

// The list tile's sampleErrorMessage is compared with this whole string, so the Chinese text and
// the id must survive writing, upload and listing unchanged.
const QString kMessage = QStringLiteral("StateError: 节点 7f3a 不在工作副本中");
// The first frame matters: the detail page test looks for MindmapCanvas in the opened sample's
// stack label. Change both together.
const QString kTrace =
    QStringLiteral("#0 vorlen::workspace::MindmapCanvas::select\n#1 QWidget::event\n#2 main\n");

}  // namespace

class TestCrashConsole : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  // Looks the tiles up afresh on each call, so a poll sees the rows of the latest load. While the
  // list page is absent it returns an empty list, which lets a waiting macro keep polling instead
  // of dereferencing null.
  QList<admin::CrashIssueListTile*> tiles() const {
    auto* list = app_->page<admin::AdminCrashListPage>();
    return list ? list->findChildren<admin::CrashIssueListTile*>() : QList<admin::CrashIssueListTile*>{};
  }
  // The app records an error in one run; the next start uploads it.
  void logACrashAndRestart() {
    // The write has to be finished before start() is called, because the upload belongs to that
    // start. The wait on the server's log count then proves the upload arrived, so callers can
    // open the list right away and expect one issue.
    auto written = run(app_->reporter->writeCrashLog(kMessage, kTrace), kBound);
    QVERIFY(written->done);
    app_->start();
    QTRY_COMPARE_WITH_TIMEOUT(app_->server.crashLogs().size(), size_t(1), kBound);
  }
  // isVisibleTo(root) asks whether a badge would show if root did, so badges hidden on purpose are
  // left out while a row that is itself not on screen still reports its own. Texts come in child
  // order, which the checks by index rely on.
  QStringList badgeTexts(QWidget* root) const {
    QStringList out;
    for (auto* badge : root->findChildren<admin::Badge*>())
      if (badge->isVisibleTo(root)) out << badge->text();
    return out;
  }

 private slots:
  void init() {
    app_ = std::make_unique<AdminApp>();
    app_->signInAsAdmin();
  }
  void cleanup() {
    // The hooks stay for the process: they must not reach this run's reporter once it is gone.
    ErrorHooks::install([](const QString&, const std::optional<QString>&) {});
    app_.reset();
  }

  // Qt runs init() and cleanup() around each row, so the dark pass starts with a new app and
  // server and again finds exactly one crash.
  void aLoggedCrashIsReportedNotedAndArchived_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aLoggedCrashIsReportedNotedAndArchived() {
    QFETCH(QString, mode);
    app_->setLook(mode);
    logACrashAndRestart();
    app_->open(QStringLiteral("/admin/crash"));
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 1, kBound);
    // This pointer is used only until the report is sent. After the list has reloaded, the tile is
    // fetched again rather than reused.
    admin::CrashIssueListTile* tile = tiles().first();
    QCOMPARE(tile->issue().sampleErrorMessage, kMessage);
    // Whether the upload ran signed in decides the user count; the upload comes before the session check.
    const QStringList badges = badgeTexts(tile);
    // The count is checked first because at() needs a valid index. The order is fixed: state,
    // number of occurrences, users, version. Only the suffix of the user badge is compared, as its
    // number may vary.
    QCOMPARE(badges.size(), 4);
    QCOMPARE(badges.at(0), QStringLiteral("新问题"));
    QCOMPARE(badges.at(1), QStringLiteral("1 次"));
    QVERIFY(badges.at(2).endsWith(QStringLiteral(" 用户")));
    QCOMPARE(badges.at(3), QStringLiteral("1.0.0"));
    QVERIFY(tile->reportButton());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-crash-list-") + mode);

    // The sheet: bug off, enhancement on, notes of blanks only.
    QTest::mouseClick(tile->reportButton(), Qt::LeftButton);
    QWidget* sheet = nullptr;
    // The assignment sits inside the polled expression, so the wait ends with sheet already
    // pointing at the open dialog. The inner parentheses mark the assignment as intended and keep
    // the macro argument whole.
    QTRY_VERIFY_WITH_TIMEOUT((sheet = openDialogNamed(QStringLiteral("crash-triage-sheet"))), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-crash-triage-") + mode);
    // A click toggles a tag, so the sheet must open with bug already chosen: one click takes it
    // out, one click on enhancement puts that in, and the request carries ["enhancement"] alone.
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("triage-tag-bug")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("triage-tag-enhancement")),
                      Qt::LeftButton);
    auto* notes = sheet->findChild<admin::TextArea*>(QStringLiteral("triage-notes"));
    notes->setText(QStringLiteral("   "));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("triage-submit")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->lastBody(QStringLiteral("reportCrashIssue")).isEmpty(), kBound);
    const QByteArray body = app_->lastBody(QStringLiteral("reportCrashIssue"));
    // The match is on raw bytes, so it also pins the key order and the compact form of the JSON.
    // The three blanks typed as notes must arrive as null, not as a string of spaces.
    QVERIFY2(body.contains(R"("decision":"report","tags":["enhancement"],"extraNotes":null)"),
             body.constData());
    // The row reflects the server after the reload: linked, no report button.
    QTRY_VERIFY_WITH_TIMEOUT(tiles().size() == 1 && !tiles().first()->reportButton(), kBound);
    tile = tiles().first();
    QVERIFY(badgeTexts(tile).contains(QStringLiteral("已关联反馈单")));
    QVERIFY(badgeTexts(tile).contains(QStringLiteral("已上报")));
    QVERIFY(tile->findChild<QWidget*>(QStringLiteral("crash-linked-mark")));

    // The detail, pushed over the list, brings its own header.
    QTest::mouseClick(tile, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->page<admin::AdminCrashIssueDetailPage>(), kBound);
    QVERIFY(!app_->shell()->showsHeader());
    // The number in this heading is the count of samples; one logged crash gives 1. The notes
    // heading starts at 0 and is expected to reach 1 after the real note below.
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("最近崩溃样本 (1)")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("内部备注 (0)")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("暂无备注")), kBound);
    QVERIFY(!app_->shows(QStringLiteral("管理员工作台")));
    // Reported: archive only, and the Feishu bridge instead of the report.
    QVERIFY(app_->button(QStringLiteral("crash-archive")));
    QVERIFY(!app_->button(QStringLiteral("crash-ignore")));
    QVERIFY(!app_->button(QStringLiteral("crash-reopen")));
    QVERIFY(!app_->button(QStringLiteral("crash-report-devs")));
    QVERIFY(app_->button(QStringLiteral("crash-feishu")));

    // A note of blanks is refused on the spot; a real one lands last under the notes.
    const int notesSent =
        app_->server.callCount(QStringLiteral("telemetryAdmin"), QStringLiteral("appendCrashIssueNote"));
    auto* field = app_->widget<admin::TextArea>(QStringLiteral("crash-note-field"));
    field->setText(QStringLiteral("  "));
    app_->click(QStringLiteral("crash-note-send"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("请输入备注内容")), kBound);
    // Compared with the count taken before the click, so the check holds whatever was sent
    // earlier. It runs after the toast has appeared, when the refusal has already happened.
    QCOMPARE(app_->server.callCount(QStringLiteral("telemetryAdmin"), QStringLiteral("appendCrashIssueNote")),
             notesSent);
    field->setText(QStringLiteral("复现：打开五千节点题谱后连续点击"));
    app_->click(QStringLiteral("crash-note-send"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("内部备注 (1)")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("复现：打开五千节点题谱后连续点击")), kBound);
    // The field empties once the note is accepted, so the same text is not left ready to be sent
    // twice.
    QTRY_COMPARE_WITH_TIMEOUT(field->text(), QString(), kBound);

    app_->click(QStringLiteral("crash-archive"));
    // Waiting for the reopen button first makes the two absence checks below look at the archived
    // state, not at the page as it was before the click took effect.
    QTRY_VERIFY_WITH_TIMEOUT(app_->button(QStringLiteral("crash-reopen")), kBound);
    QVERIFY(!app_->button(QStringLiteral("crash-archive")));
    QVERIFY(!app_->button(QStringLiteral("crash-ignore")));
    QVERIFY(badgeTexts(app_->widget(QStringLiteral("crash-header-card"))).contains(QStringLiteral("已归档")));
    app_->clearToasts();
    // A sample opened shows its device line and stack.
    app_->click(QStringLiteral("crash-sample-toggle"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->widget(QStringLiteral("crash-sample-body"))->isVisible(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("1.0.0 | Test OS | testos"), false), kBound);
    QVERIFY(app_->widget<QLabel>(QStringLiteral("crash-sample-stack"))
                ->text()
                .contains(QStringLiteral("MindmapCanvas")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-crash-detail-") + mode);

    // The linked case as the Feishu bridge shows it: no Feishu links yet.
    app_->click(QStringLiteral("crash-feishu"));
    QWidget* bridge = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bridge = openDialogNamed(QStringLiteral("feishu-bridge-dialog"))), kBound);
    const QString text = bridge->findChild<QLabel*>(QStringLiteral("feishu-bridge-text"))->text();
    const QStringList lines = text.split(u'\n');
    // The exact count rules out further lines, such as one for a link, and makes at(0) and at(1)
    // valid.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("FeedbackCase: ")));
    QCOMPARE(lines.at(1), QStringLiteral("同步状态: notSynced"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("feishu-close")), Qt::LeftButton);
    QVERIFY(dialogsSettled(kBound));

    // Back to the list, which loads again.
    QTest::mouseClick(app_->widget<QAbstractButton>(QStringLiteral("HeaderBackButton")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/admin/crash"), kBound);
    // The row last seen here carried the reported badge, so finding the archived one shows that
    // the list fetched the issue again and did not display its old rows.
    QTRY_VERIFY_WITH_TIMEOUT(
        tiles().size() == 1 && badgeTexts(tiles().first()).contains(QStringLiteral("已归档")), kBound);
  }

  // Follows an issue that was never reported: ignoring it swaps ignore and archive for reopen, and
  // reopening brings both back.
  void ignoredIssuesReopen() {
    logACrashAndRestart();
    app_->open(QStringLiteral("/admin/crash"));
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 1, kBound);
    // Opened directly there is no page to pop: back leads to the list.
    app_->open(QStringLiteral("/admin/crash/") + tiles().first()->issue().id->text());
    app_->click(QStringLiteral("crash-ignore"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->button(QStringLiteral("crash-reopen")), kBound);
    QVERIFY(!app_->button(QStringLiteral("crash-archive")));
    // Ignoring does not use up the report: the button stays on offer, unlike on an issue that has
    // been reported.
    QVERIFY(app_->button(QStringLiteral("crash-report-devs")));
    app_->click(QStringLiteral("crash-reopen"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->button(QStringLiteral("crash-ignore")), kBound);
    QVERIFY(app_->button(QStringLiteral("crash-archive")));
    QTest::mouseClick(app_->widget<QAbstractButton>(QStringLiteral("HeaderBackButton")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/admin/crash"), kBound);
  }

  void issueIdsMustBeUuids() {
    logACrashAndRestart();
    app_->open(QStringLiteral("/admin/crash/issue-7"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("参数无效：issueId=issue-7"), false), kBound);
    QVERIFY(!app_->widget(QStringLiteral("crash-note-composer"))->isVisible());
    // The crash was logged and the server was ready to answer, so zero calls means the page itself
    // turned the id down before asking.
    QCOMPARE(app_->server.callCount(QStringLiteral("telemetryAdmin"), QStringLiteral("getCrashIssueDetail")),
             0);
    // Upper case is taken and sent in lower case.
    app_->open(QStringLiteral("/admin/crash"));
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 1, kBound);
    // The id is copied out of the tile before leaving the list, so it no longer depends on that
    // widget.
    const QString id = tiles().first()->issue().id->text();
    app_->open(QStringLiteral("/admin/crash/") + id.toUpper());
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("最近崩溃样本 (1)")), kBound);
    // contains() is case-sensitive and id is in the form the list delivered. An id sent on in
    // upper case would not match as soon as it holds a letter from a to f.
    QVERIFY(app_->lastBody(QStringLiteral("getCrashIssueDetail")).contains(id.toUtf8()));
  }

  void withoutTheOperatorPaneTheListIsNotAsked() {
    // Replaces the server's answer for this one method. It is installed before start(), so
    // whatever the new run asks about access gets the support role, for which the workbench stays
    // closed.
    app_->server.on(
        QStringLiteral("feedback"), QStringLiteral("getMyFeedbackUiAccess"),
        [](const standin::Call&) { return FeedbackUiAccess{.role = FeedbackRole::support}.toJson(); });
    app_->start();
    app_->open(QStringLiteral("/admin/crash"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("当前账号没有崩溃工作台权限")), kBound);
    QCOMPARE(app_->server.callCount(QStringLiteral("telemetryAdmin"), QStringLiteral("getCrashIssueList")),
             0);
  }

  void aFailedListOffersARetry() {
    // Methods named in this set fail until it is cleared. The fault is in place before the page
    // opens, so the very first load hits it, and it is cleared before the retry click. No crash
    // was logged in this test, so a successful retry ends in the empty-list text.
    standin::adminConsolesOf(app_->server).failing.insert(QStringLiteral("getCrashIssueList"));
    app_->start();
    app_->open(QStringLiteral("/admin/crash"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("加载崩溃列表失败：崩溃工单服务暂不可用")), kBound);
    standin::adminConsolesOf(app_->server).failing.clear();
    app_->click(QStringLiteral("crash-retry"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("暂无崩溃问题记录")), kBound);
  }

  // The hook set here forwards errors to the app's own reporter, so a lookup that fails behind the
  // Feishu button leaves a crash file on disk. The hook holds a bare pointer to that reporter;
  // cleanup() replaces the hook before the app is destroyed.
  void aFailedLinkedCaseLookupIsKeptAsACrash() {
    ErrorHooks::install(
        [reporter = app_->reporter.get()](const QString& error, const std::optional<QString>& trace) {
          reporter->recordError(error, trace);
        });
    logACrashAndRestart();
    app_->open(QStringLiteral("/admin/crash"));
    QTRY_COMPARE_WITH_TIMEOUT(tiles().size(), 1, kBound);
    QTest::mouseClick(tiles().first()->reportButton(), Qt::LeftButton);
    clickInNextDialog(QStringLiteral("triage-submit"));
    QTRY_VERIFY_WITH_TIMEOUT(tiles().size() == 1 && !tiles().first()->reportButton(), kBound);
    QTest::mouseClick(tiles().first(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->button(QStringLiteral("crash-feishu")), kBound);
    // The fault is added only now, because the report and the detail page before it must succeed
    // for the Feishu button to be there.
    standin::adminConsolesOf(app_->server).failing.insert(QStringLiteral("getLinkedFeedbackCaseId"));
    const QDir crashes(app_->reporter->crashReportsDirectory());
    // The directory may already hold files, so the test counts from here: the click must add
    // exactly one.
    const qsizetype before = crashes.entryList(QDir::Files).size();
    app_->clearToasts();
    app_->click(QStringLiteral("crash-feishu"));
    QTRY_COMPARE_WITH_TIMEOUT(QDir(crashes).entryList(QDir::Files).size(), before + 1, kBound);
    // The user is told nothing: no toast and no dialog. Both checks come after the new file has
    // appeared, when the failure has been handled, and the toasts were cleared before the click so
    // older ones do not count.
    QVERIFY(app_->toasts().isEmpty());
    QVERIFY(!openDialogNamed(QStringLiteral("feishu-bridge-dialog")));
  }
};

QTEST_MAIN(TestCrashConsole)
#include "test_crash_console.moc"
