// The data tab and the data pages in the whole app against the stand-in with its seeded readers: the
// author's dashboards, a product's readers page by page, one reader in full, the reader's own learning
// spectra, node previews with their report targets, and the failures and missing items.
#include <QScrollArea>

#include "learning/node_preview_page.h"
#include "payments_app.h"
#include "previewed_flow.h"
#include "richtext/editor/rich_text_editor.h"
#include "social/report_menu_button.h"
#include "stand_in_analytics_readers.h"
#include "stand_in_learning.h"
#include "stand_in_spectrum.h"
#include "teacher/data/data_detail_routes.h"
#include "teacher/data/data_nodes.h"
#include "teacher/data/data_tab_page.h"
#include "teacher/data/data_widgets.h"
#include "teacher/data/teacher_data_holders.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// Keys into the loaded seed: signInSeeded looks the account up by this number, so both numbers
// must exist there.
const QString kSeededAuthor = QStringLiteral("13800000000");
const QString kSeededReader = QStringLiteral("13900000021");

// The shared steps run in a fixed order: signInSeeded writes the session, startShown reads it, and
// openDataTab needs the home page on screen. Failures, extra readers and requests that the first
// load should meet go in before startShown.
struct DataApp : PaymentsApp {
  DataApp() {
    server.seedFromFile(QStringLiteral(VORLEN_SEED));
    server.seedFromFile(QStringLiteral(VORLEN_ANALYTICS_SEED));
  }
  // Signs in as a seeded account, whose session the next start restores.
  void signInSeeded(const QString& phone) {
    // A failed QVERIFY returns from this helper only, not from the test that called it.
    const auto* user = server.sms().userOfPhone(phone);
    QVERIFY(user);
    // The server issues the session itself, so it knows the tokens the app will send. It is stored
    // under the app's own key and must be there before startShown.
    keyStore.insert(QString::fromLatin1(SessionStore::kKey),
                    toQString(server.auth().issueSession(user->authUserId).toJson().dump()));
    // The flag's key ends in the user's id, so it has to be set for each account that signs in.
    preferences->setValue(QStringLiteral("first_use_manifesto_shown_") + user->userId.text(), true);
  }
  // Returned by reference: what a test puts into or clears from `failing` takes effect on the
  // running server.
  standin::AnalyticsReaders& readers() { return standin::analyticsReadersOf(server); }
  // A figure's number sits in a widget of its own, so "data-seats-total" is read from
  // "data-seats-total-value".
  QString valueOf(const QString& figure) { return textOf(figure + QStringLiteral("-value")); }
  void openDataTab() {
    click(QStringLiteral("homeTab0"));
    QTRY_VERIFY_WITH_TIMEOUT(shown<teacher::DataTabPage>(QStringLiteral("dataTab")), kBound);
  }
  learning::NodePreviewPage* preview() {
    learning::NodePreviewPage* page = nullptr;
    // QTRY_VERIFY leaves its function with a plain return, which a function with a result cannot
    // compile; the void lambda takes that return. After a timeout the caller gets a null page.
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT((page = shown<learning::NodePreviewPage>(QStringLiteral("node-preview-page"))),
                               kBound);
    }();
    return page;
  }
  // The shown question's text and answer, once the preview built them.
  std::pair<QString, QString> shownQuestion() {
    // The two editors are waited for separately. Trimming removes the blank ends, so a test
    // compares the wording alone.
    auto* content = waitFor<richtext::editor::RichTextEditor>(QStringLiteral("problem-preview-content"));
    auto* answer = waitFor<richtext::editor::RichTextEditor>(QStringLiteral("problem-preview-answer"));
    return {content->toPlainText().trimmed(), answer->toPlainText().trimmed()};
  }
  // The author's preview of the first question node of reader 301 of product 101.
  learning::NodePreviewPage* openReadersNode() {
    // Walks the whole way from sign-in to the preview, so a failure meant for the preview's first
    // load must be scripted before this call.
    signInSeeded(kSeededAuthor);
    startShown();
    openDataTab();
    click(QStringLiteral("data-product-101"));
    click(QStringLiteral("data-student-301"));
    // The node's id is read from the published document instead of being spelled out, so the
    // button name below follows the seed.
    const auto& published = standin::spectrumDocumentsOf(server).products.at(101).spectrum->nodes;
    click(QStringLiteral("data-node-") + published.at(1).id.text());
    return preview();
  }
  social::ReportMenuButton* reportButton() {
    return waitFor<social::ReportMenuButton>(QStringLiteral("data-node-report"));
  }
};

}  // namespace

// Every test function drives one DataApp through clicks and object names, then compares what is
// shown, the location or the server's call counts.
class TestDataPages : public QObject {
  Q_OBJECT

  std::unique_ptr<DataApp> app_;

 private slots:
  // Qt Test runs this before each test function and each data row, so scripted failures and added
  // readers do not leak into the next one.
  void init() { app_ = std::make_unique<DataApp>(); }
  // Runs after a failed test too, so its windows are gone before the next app is built.
  void cleanup() { app_.reset(); }

  // Supplies the rows for the "theme" column fetched below, so the whole walk runs once per look.
  void anAuthorGoesFromTheDashboardsToOneReader_data() { addLookRows(); }
  void anAuthorGoesFromTheDashboardsToOneReader() {
    QFETCH(QString, theme);
    // Set before the start, so that the first page is already drawn in this theme.
    app_->theme = theme;
    app_->signInSeeded(kSeededAuthor);
    app_->startShown();
    app_->openDataTab();
    // Wait for one figure of a section, then compare its others at once. Seats and activity load
    // separately, so each needs a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(app_->valueOf(QStringLiteral("data-seats-total")), QStringLiteral("5"), kBound);
    QCOMPARE(app_->valueOf(QStringLiteral("data-seats-active")), QStringLiteral("4"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->valueOf(QStringLiteral("data-activity-7d")), QStringLiteral("3"), kBound);
    QCOMPARE(app_->valueOf(QStringLiteral("data-activity-30d")), QStringLiteral("4"));
    QCOMPARE(app_->valueOf(QStringLiteral("data-activity-drills")), QStringLiteral("3"));
    auto* chart = app_->waitFor<teacher::ActivityChart>(QStringLiteral("data-activity-chart"));
    QCOMPARE(chart->rows().front().spectrumProductId, 101);
    app_->waitFor(QStringLiteral("data-product-101"));
    app_->waitFor(QStringLiteral("data-balance"));
    // Nobody waits for a decision: no call to act.
    QVERIFY(!app_->shown(QStringLiteral("data-seats-review")));
    app_->check(QStringLiteral("data-tab-author"));

    app_->click(QStringLiteral("data-balance"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/balance-transactions"), kBound);
    // The balance page lies outside the home tabs; openDataTab needs the home page back before it
    // can click its tab.
    app_->router()->go(QStringLiteral("/"));
    app_->openDataTab();

    app_->click(QStringLiteral("data-product-101"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/data/author/101"), kBound);
    app_->waitFor(QStringLiteral("data-student-302"));
    // The total leaves out the withdrawn 304: readers 301, 302 and 303 give "共 3 名学生".
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("data-students-total")),
                              QStringLiteral("共 3 名学生"), kBound);
    // The withdrawn seat is no reader; the product's nodes are listed under its readers.
    QVERIFY(!app_->shown(QStringLiteral("data-student-304")));
    // Three readers fit in the first page of fifty, so nothing is left to load.
    QVERIFY(!app_->shown(QStringLiteral("data-students-more")));
    // The list is built only once the nodes have loaded; findChild gives null until then, so wait
    // before reading its count.
    QTRY_VERIFY_WITH_TIMEOUT(app_->host->findChild<teacher::DataNodeList*>(), kBound);
    QCOMPARE(app_->host->findChild<teacher::DataNodeList*>()->count(), 8);
    app_->check(QStringLiteral("data-author-product"));

    app_->click(QStringLiteral("data-student-301"));
    // Only the start is compared, because a query follows the path.
    QTRY_VERIFY_WITH_TIMEOUT(app_->location().startsWith(u"/data/author/101/students/301?"), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(app_->valueOf(QStringLiteral("data-student-visits")), QStringLiteral("2"),
                              kBound);
    // The reader's own page shows the same "1/2" and one due item for learning spectrum 301
    // further down; a change to the seed must update both tests.
    QCOMPARE(app_->valueOf(QStringLiteral("data-student-mastered")), QStringLiteral("1/2"));
    QCOMPARE(app_->valueOf(QStringLiteral("data-student-due")), QStringLiteral("1"));
    QCOMPARE(app_->textOf(QStringLiteral("data-student-drill-edge")),
             QStringLiteral("二次函数的最值 → 配方法 · 2 次"));
    app_->check(QStringLiteral("data-author-student"));

    // A node opens read-only with the report button of this page.
    const auto& published = standin::spectrumDocumentsOf(app_->server).products.at(101).spectrum->nodes;
    app_->click(QStringLiteral("data-node-") + published.at(1).id.text());
    learning::NodePreviewPage* preview = app_->preview();
    QVERIFY(preview->context().readOnly);
    // The source is optional, so its presence is checked before the next line reads through it.
    QVERIFY(preview->context().viewerPreviewSource);
    QVERIFY(preview->context().viewerPreviewSource->kind ==
            node_sessions::ViewerPreviewSource::Kind::authorAnalytics);
    const social::UgcReportTarget& target = app_->reportButton()->target();
    QCOMPARE(target.type, UgcReportTargetType::node);
    QCOMPARE(target.nodeId, std::optional<Uuid>(published.at(1).id));
    // The path names the page the preview was opened from: the same node opened from the reader's
    // own page carries "previewNode/studentSpectrumDataDetail" instead.
    QCOMPARE(target.path, std::optional<QString>(QStringLiteral("previewNode/teacherStudentSpectrumDetail")));
    QCOMPARE(target.title, std::optional<QString>(QStringLiteral("二次函数的最值")));
    // The reader's question as its author published it.
    QCOMPARE(app_->shownQuestion(),
             std::make_pair(QStringLiteral("已知 f(x)=x²-2x+3，求 f(x) 的最小值。"), QStringLiteral("2")));
    QVERIFY(!app_->shown<QWidget>(QStringLiteral("preview-content-error")));
    // Its flow, which the author sees and the reader pays for.
    // Drawn by the flow canvas, read-only.
    QTRY_COMPARE_WITH_TIMEOUT(test::previewedSteps(preview).size(), 2, kBound);
    // Agrees with the answer checked above: x²-2x+3 = (x-1)²+2, whose smallest value is 2, at x =
    // 1.
    QCOMPARE(test::previewedSteps(preview).front(), QStringLiteral("配方：f(x)=(x-1)²+2"));
    QVERIFY(!app_->shown(QStringLiteral("flow-preview-edit")));
    app_->check(QStringLiteral("data-node-preview"));
  }

  // The flows of a reader's node failed to load: "重试" loads them again and the flow shows; a retry that
  // fails again leaves the notice with its button ready.
  void aFailedFlowLoadOffersItsRetry() {
    standin::LearningData& learning = standin::learningDataOf(app_->server);
    const QString method = QStringLiteral("authorAnalytics.getPreviewSolutionFlowByProblemToken");
    const ServerException busy{.message = QStringLiteral("服务繁忙"), .errorType = ErrorType::UnknownError};
    // One script covers one answer. The first load uses this one up, the first retry needs
    // another, and the last click gets the real flow.
    learning.scriptFailure(method, 500, busy);
    learning::NodePreviewPage* preview = app_->openReadersNode();
    // This pointer is read again after the failed retry, so the notice must keep the same button
    // and not be rebuilt.
    auto* retry = app_->waitFor(QStringLiteral("flow-load-retry-button"));
    QCOMPARE(app_->textOf(QStringLiteral("flow-load-retry-hint")), QStringLiteral("点击下方按钮重试"));
    QVERIFY(test::previewedSteps(preview).isEmpty());
    app_->check(QStringLiteral("data-node-flow-failed"));

    learning.scriptFailure(method, 500, busy);
    // Holds the answer back so the running state can be examined. Both the failure and the hold
    // must be set before the click that sends the request.
    learning.holdNext(method);
    // Counted before the click and compared as a difference, so the calls made while opening the
    // page do not matter.
    const int asked = app_->server.callCount(QStringLiteral("authorAnalytics"),
                                             QStringLiteral("getPreviewSolutionFlowByProblemToken"));
    app_->click(QStringLiteral("flow-load-retry-button"));
    // One held call means the request has reached the server, so the hint and the button now show
    // the running state.
    QTRY_COMPARE_WITH_TIMEOUT(learning.heldCount(), 1, kBound);
    QCOMPARE(app_->textOf(QStringLiteral("flow-load-retry-hint")), QStringLiteral("正在重试..."));
    QVERIFY(!retry->isEnabled());
    QVERIFY(learning.releaseHeld());
    QTRY_VERIFY_WITH_TIMEOUT(retry->isEnabled(), kBound);
    QCOMPARE(app_->textOf(QStringLiteral("flow-load-retry-hint")), QStringLiteral("点击下方按钮重试"));
    // One click sends exactly one request, even when it fails.
    QCOMPARE(app_->server.callCount(QStringLiteral("authorAnalytics"),
                                    QStringLiteral("getPreviewSolutionFlowByProblemToken")),
             asked + 1);

    app_->click(QStringLiteral("flow-load-retry-button"));
    QTRY_COMPARE_WITH_TIMEOUT(test::previewedSteps(preview).size(), 2, kBound);
    QCOMPARE(test::previewedSteps(preview).front(), QStringLiteral("配方：f(x)=(x-1)²+2"));
    QVERIFY(!app_->shown(QStringLiteral("flow-load-retry-button")));
  }

  // Leaving the preview while its retry runs: the late answer finds nothing to update.
  void aPreviewLeftDuringItsRetry() {
    standin::LearningData& learning = standin::learningDataOf(app_->server);
    const QString method = QStringLiteral("authorAnalytics.getPreviewSolutionFlowByProblemToken");
    learning.scriptFailure(method, 500,
                           {.message = QStringLiteral("服务繁忙"), .errorType = ErrorType::UnknownError});
    // A QPointer turns null when the page is destroyed, which is how the test sees that the page
    // is really gone.
    QPointer<learning::NodePreviewPage> preview = app_->openReadersNode();
    app_->waitFor(QStringLiteral("flow-load-retry-button"));
    // Held but not scripted to fail, so the late answer is a successful one, carrying a flow for a
    // page that no longer exists.
    learning.holdNext(method);
    app_->click(QStringLiteral("flow-load-retry-button"));
    QTRY_COMPARE_WITH_TIMEOUT(learning.heldCount(), 1, kBound);
    // Searched inside the preview, so a back button of the same name on another page cannot be
    // hit.
    auto* back = preview->findChild<QAbstractButton*>(QStringLiteral("HeaderBackButton"));
    QVERIFY(back);
    QTest::mouseClick(back, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!preview, kBound);
    // Released only after the page is destroyed; the wait below keeps the event loop running, so
    // the late answer can arrive during it.
    QVERIFY(learning.releaseHeld());
    // The page it came from still answers.
    QTRY_VERIFY_WITH_TIMEOUT(
        app_->shown(
            QStringLiteral("data-node-") +
            standin::spectrumDocumentsOf(app_->server).products.at(101).spectrum->nodes.at(1).id.text()),
        kBound);
  }

  void aProductsReadersComeFiftyAPage() {
    // Sixty more readers of the product, never active, so they follow the seeded ones.
    auto& social = standin::socialDataOf(app_->server);
    for (int i = 0; i < 60; ++i) {
      // Pads the index to four digits: 0 gives 13700000000 and 59 gives 13700000059, all different
      // from each other and from the seeded numbers.
      const auto& reader = app_->server.sms().addPhoneUser(
          QStringLiteral("1370000%1").arg(i, 4, 10, QLatin1Char('0')), false, true);
      // Each added reader gets both an access grant and a learning spectrum, with ids 5000 to
      // 5059.
      social.viewerAccesses.push_back({.viewerId = *reader.viewerId,
                                       .spectrumProductId = 101,
                                       .grantedById = Uuid::generate(),
                                       .hasAccess = true});
      social.learningSpectra.push_back(
          {.id = 5000 + i, .authUserId = reader.authUserId, .spectrumId = 1, .userMemoryFactor = 1.0});
    }
    app_->signInSeeded(kSeededAuthor);
    app_->startShown(QStringLiteral("/data/author/101"));
    auto* page =
        app_->waitFor<teacher::AuthorSpectrumDataDetailPage>(QStringLiteral("author-spectrum-data-detail"));
    // 3 seeded and 60 added readers make 63: 50 on the first page, 13 on the second. The cast is
    // there because QCOMPARE wants both sides of one type.
    QTRY_COMPARE_WITH_TIMEOUT(int(page->students().size()), 50, kBound);
    QVERIFY(page->hasMore());
    // The total already counts all 63 while only 50 are loaded.
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("data-students-total")),
                              QStringLiteral("共 63 名学生"), kBound);
    app_->click(QStringLiteral("data-students-more"));
    QTRY_COMPARE_WITH_TIMEOUT(int(page->students().size()), 63, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), kBound);
    QVERIFY(!page->hasMore());
    QVERIFY(!app_->shown(QStringLiteral("data-students-more")));
    // Two calls bring all 63; no third one is sent to find an empty page.
    QCOMPARE(app_->server.callCount(QStringLiteral("authorAnalytics"), QStringLiteral("getSpectrumStudents")),
             2);
    // Each reader once, in the server's order.
    QSet<qint64> seen;
    // A reader delivered on both pages would enter the set once and leave it below 63.
    for (const auto& s : page->students()) seen.insert(s.learningSpectrumId);
    QCOMPARE(seen.size(), 63);
  }

  void aReaderSeesOwnLearningSpectra_data() { addLookRows(); }
  void aReaderSeesOwnLearningSpectra() {
    QFETCH(QString, theme);
    app_->theme = theme;
    app_->signInSeeded(kSeededReader);
    app_->startShown();
    app_->openDataTab();
    // The tile is named by the learning spectrum's id, 301, not by the product's, 101.
    auto* tile = app_->waitFor(QStringLiteral("data-learning-301"));
    QCOMPARE(tile->text(), QStringLiteral("二次函数与运动学"));
    // Authors and readers share this page class; the signed-in account decides which side it
    // shows.
    QVERIFY(!app_->host->findChild<teacher::DataTabPage*>()->showsAuthorSide());
    app_->check(QStringLiteral("data-tab-reader"));
    app_->click(QStringLiteral("data-learning-301"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/data/student/301"), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(app_->valueOf(QStringLiteral("data-own-mastered")), QStringLiteral("1/2"),
                              kBound);
    QCOMPARE(app_->valueOf(QStringLiteral("data-own-due")), QStringLiteral("1"));
    app_->check(QStringLiteral("data-student-own"));
    const auto& nodes = standin::spectrumDocumentsOf(app_->server).products.at(101).spectrum->nodes;
    app_->click(QStringLiteral("data-node-") + nodes.at(1).id.text());
    QVERIFY(app_->preview()->context().viewerPreviewSource);
    // The same node as in the author's walk, but here the preview's source is the viewer, not the
    // author's analytics.
    QVERIFY(app_->preview()->context().viewerPreviewSource->kind ==
            node_sessions::ViewerPreviewSource::Kind::viewer);
    QCOMPARE(app_->reportButton()->target().path,
             std::optional<QString>(QStringLiteral("previewNode/studentSpectrumDataDetail")));
    QCOMPARE(app_->shownQuestion().first, QStringLiteral("已知 f(x)=x²-2x+3，求 f(x) 的最小值。"));
    app_->check(QStringLiteral("data-reader-node-preview"));
  }

  void aMissingItemSaysSo_data() {
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("location");
    QTest::newRow("another author's product") << kSeededAuthor << "/data/author/4242";
    // Learning spectrum 302 does exist, as the author's list shows, but belongs to another reader;
    // the page answers just as it does for an unknown product.
    QTest::newRow("a learning spectrum not the reader's") << kSeededReader << "/data/student/302";
  }
  void aMissingItemSaysSo() {
    QFETCH(QString, phone);
    QFETCH(QString, location);
    app_->signInSeeded(phone);
    // Opened by location, since the account's own data tab is not expected to offer a way there.
    app_->startShown(location);
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("data-detail-not-found")),
                              QStringLiteral("未找到题谱数据"), kBound);
  }

  void aFailedSectionRetriesAlone() {
    // Set before the start so that the tab's first load meets it.
    app_->readers().failing.insert(QStringLiteral("getSeatUsageStats"));
    app_->signInSeeded(kSeededAuthor);
    app_->startShown();
    app_->openDataTab();
    app_->waitFor<QWidget>(QStringLiteral("data-seats-error"));
    // The other sections show what they loaded.
    QTRY_COMPARE_WITH_TIMEOUT(app_->valueOf(QStringLiteral("data-activity-students")), QStringLiteral("4"),
                              kBound);
    // Cleared before the click, so the retry can succeed.
    app_->readers().failing.clear();
    app_->click(QStringLiteral("data-seats-retry"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->valueOf(QStringLiteral("data-seats-total")), QStringLiteral("5"), kBound);
  }

  void aFailedReadersPageOffersItsRetry() {
    app_->readers().failing.insert(QStringLiteral("getSpectrumStudents"));
    app_->signInSeeded(kSeededAuthor);
    app_->startShown(QStringLiteral("/data/author/101"));
    app_->waitFor<QWidget>(QStringLiteral("data-students-error"));
    // The nodes load on their own.
    QTRY_VERIFY_WITH_TIMEOUT(app_->host->findChild<teacher::DataNodeList*>(), kBound);
    app_->readers().failing.clear();
    app_->click(QStringLiteral("data-students-retry"));
    // Once the last seeded row is shown the list is filled, so its size can be compared without
    // another wait.
    app_->waitFor(QStringLiteral("data-student-303"));
    QCOMPARE(app_->host->findChild<teacher::AuthorSpectrumDataDetailPage*>()->students().size(), size_t(3));
  }

  void aPendingRequestCallsToAct() {
    auto& requests = standin::socialDataOf(app_->server).accessRequests;
    // The author's id is a fresh one that matches no account; product 101 is what ties the request
    // to the signed-in author. The first test has no pending request and expects the button to be
    // absent.
    requests.push_back({.id = 77,
                        .viewerId = Uuid::generate(),
                        .spectrumProductId = 101,
                        .authorId = Uuid::generate(),
                        .status = AccessRequestStatus::pending,
                        .requestedAt = Timestamp::now()});
    app_->signInSeeded(kSeededAuthor);
    app_->startShown();
    app_->openDataTab();
    app_->click(QStringLiteral("data-seats-review"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/access-request-management"), kBound);
  }

  void aNodeWithoutTitleIsReportedUnnamed() {
    ServerNode node;
    // The title is not an empty string but a rich text document holding only blanks and a line
    // break. The fallback name must therefore be chosen from its plain text, not from the raw
    // string.
    node.title = QStringLiteral("[{\"insert\":\"  \\n\"}]");
    const social::UgcReportTarget target =
        teacher::dataNodeReportTarget(node, QStringLiteral("previewNode/authorSpectrumDataDetail"));
    QCOMPARE(target.title, std::optional<QString>(QStringLiteral("未命名节点")));
    // A node is identified by its UUID in the target, so the integer id stays unset.
    QVERIFY(!target.intId);
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestDataPages)
#include "test_data_pages.moc"
