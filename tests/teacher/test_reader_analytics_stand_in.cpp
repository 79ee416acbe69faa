// The stand-in's figures of an author's readers, over the seeded readers: seats and activity, a
// product's readers page by page, one reader in full, and who may ask about what.
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
#include "client/client_errors.h"
#include "client/endpoints.h"
#include "stand_in_analytics_readers.h"
#include "stand_in_sms.h"
#include "teacher/data/teacher_data_endpoints.h"

using namespace vorlen;
using namespace vorlen::test;
using teacher::ReaderAnalyticsEndpoint;

namespace {

// Everything one test needs to call the analytics endpoint: a server listening in this process, a
// session and a client that signs its calls with it. Members are destroyed in reverse order, so
// the endpoint goes before the client it points to, and the client before the session and the
// server. Keep that order when adding members.
struct AnalyticsWorld {
  standin::Server server;
  MemorySecureStore secure;
  SessionStore store{&secure};
  SessionManager session{&store};
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<ReaderAnalyticsEndpoint> analytics;

  AnalyticsWorld() {
    server.setLogging(false);
    // A failed QVERIFY here would just leave the constructor and let the test run on without a
    // server, so a failed listen ends the whole run instead. It also has to come before
    // server.url() is read for the client.
    if (!server.listen()) qFatal("stand-in did not listen");
    server.seedFromFile(QStringLiteral(VORLEN_SEED));
    server.seedFromFile(QStringLiteral(VORLEN_ANALYTICS_SEED));
    client = std::make_unique<ApiClient>(server.url());
    signCallsWith(session, *client);
    analytics = std::make_unique<ReaderAnalyticsEndpoint>(client.get());
    signInAs(kMe);
  }
  // Replaces the session held by the manager, so later calls through the same client go out as
  // this account. A test can therefore change sides halfway and keep its endpoint references.
  void signInAs(const Uuid& account) {
    runTask(session.updateSignedInUser(server.auth().issueSession(account)));
  }
  // The lookup is dereferenced unchecked, so the phone number must belong to a seeded user.
  Uuid readerOf(const QString& phone) { return server.sms().userOfPhone(phone)->authUserId; }
};

// The server's error type of the call's refusal, or none when it succeeds.
std::optional<ErrorType> refusalOf(const std::function<void()>& call) {
  // Only a WireException counts as a refusal; any other exception passes through and fails the
  // test. A wire failure that carries no ServerException becomes UnknownError, so it can't be
  // mistaken for success, which is nullopt.
  try {
    call();
  } catch (const WireException& e) {
    const auto* record = e.as<ServerException>();
    return record ? record->errorType : ErrorType::UnknownError;
  }
  return std::nullopt;
}

// The result points into stats and is valid only as long as stats is. It is null when the product
// has no entry, and the callers dereference it directly, so they name products the seed is known
// to have.
const SpectrumSeatSummary* seatsOf(const SeatUsageStats& stats, qint64 productId) {
  for (const SpectrumSeatSummary& s : stats.perSpectrumSeats) {
    if (s.spectrumProductId == productId) return &s;
  }
  return nullptr;
}

}  // namespace

// The expected figures are fixed by the two seed files, so a change there has to be carried over
// here. Each test builds its own AnalyticsWorld, which keeps pushed requests and changed sign-ins
// from reaching the next test.
class TestReaderAnalyticsStandIn : public QObject {
  Q_OBJECT

 private slots:
  void seatsAndActivityCountTheAuthorsReaders() {
    AnalyticsWorld w;
    SeatUsageStats seats = runTask(w.analytics->getSeatUsageStats());
    // Four seats in force and one withdrawn over two products; nobody waits for a decision.
    QCOMPARE(seats.totalSeatsGranted, 5);
    // The totals have to agree with the products below: 3 active seats on 101 and 1 on 102 make 4,
    // and the one revoked seat on 101 brings the seats granted to 5.
    QCOMPARE(seats.activeSeats, 4);
    QCOMPARE(seats.pendingRequests, 0);
    QCOMPARE(seatsOf(seats, 101)->activeSeats, 3);
    QCOMPARE(seatsOf(seats, 101)->revokedSeats, 1);
    QCOMPARE(seatsOf(seats, 102)->activeSeats, 1);
    // A request waiting on one of the author's products is counted; another author's is not.
    auto& requests = standin::socialDataOf(w.server).accessRequests;
    // Written straight into the server's own data, which is possible because it runs in this
    // process; no client call is involved.
    requests.push_back({.viewerId = Uuid::generate(),
                        .spectrumProductId = 101,
                        .authorId = kMe,
                        .status = AccessRequestStatus::pending,
                        .requestedAt = Timestamp::now()});
    // This request names kMe as its author too, yet its product is not one of theirs. A count that
    // went by authorId alone would give 2 below instead of 1.
    requests.push_back({.viewerId = Uuid::generate(),
                        .spectrumProductId = 999,
                        .authorId = kMe,
                        .status = AccessRequestStatus::pending,
                        .requestedAt = Timestamp::now()});
    // The figures are asked for again, because the earlier result is a snapshot taken before the
    // two requests were added.
    QCOMPARE(runTask(w.analytics->getSeatUsageStats()).pendingRequests, 1);

    const StudentActivityOverview activity = runTask(w.analytics->getStudentActivityStats());
    QCOMPARE(activity.totalStudents, 4);
    // The reader last seen 20 days ago counts for the month only; the withdrawn seat not at all.
    QCOMPARE(activity.activeStudentsLast7d, 3);
    QCOMPARE(activity.activeStudentsLast30d, 4);
    QCOMPARE(activity.totalVisits7d, 4);
    QCOMPARE(activity.totalDrillDowns7d, 3);
    // Product 101 takes 3 of the 4 visits, which leaves one visit for the two other entries. A
    // product without a visit this week is therefore still listed.
    QCOMPARE(activity.perSpectrumActivity.size(), size_t(3));
    const SpectrumActivitySummary& busiest = activity.perSpectrumActivity.front();
    QCOMPARE(busiest.spectrumProductId, 101);
    QCOMPARE(busiest.activeStudents7d, 2);
    QCOMPARE(busiest.totalVisits7d, 3);
    // The mean is taken per visit, not per reader: 210000 ms over 3 visits is 70000, although just
    // 2 readers made them.
    QCOMPARE(busiest.avgDwellTimeMs, (120000 + 60000 + 30000) / 3);
    QCOMPARE(activity.perSpectrumActivity.at(1).spectrumProductId, 102);
  }

  // Three readers at a page size of 2 make two pages. The first returns two readers and the cursor
  // "2", the second returns the remaining one and no cursor.
  void aProductsReadersComePageByPage() {
    AnalyticsWorld w;
    const SpectrumStudentsOverview first = runTask(w.analytics->getSpectrumStudents(101, 2, std::nullopt));
    QCOMPARE(first.totalAuthorizedStudents, 3);
    QVERIFY(first.hasMore);
    QCOMPARE(first.nextCursor, std::optional<QString>(QStringLiteral("2")));
    QCOMPARE(first.students.size(), size_t(2));
    // The most recently active first.
    const SpectrumStudentSummary& li = first.students.at(0);
    const SpectrumStudentSummary& wang = first.students.at(1);
    QCOMPARE(li.displayName, QStringLiteral("李明"));
    QCOMPARE(wang.displayName, QStringLiteral("王芳"));
    // Holds a reference into first.students, so the page must outlive the rows. The numbers are
    // given in the order of the fields, which all share one type, so a swapped pair would still
    // compile.
    struct Row {
      const SpectrumStudentSummary& s;
      qint64 visits, drills, mastered, inCycle, due, overdue;
    };
    // The two readers' visits, 2 and 1, add up to the product's 3. Mastered and in-cycle nodes
    // overlap: the second reader has 2 of each among only 2 problem nodes. Due and overdue are
    // kept apart, as that reader's overdue node leaves the due count at 0.
    for (const Row& r : {Row{li, 2, 2, 1, 2, 1, 0}, Row{wang, 1, 1, 2, 2, 0, 1}}) {
      QCOMPARE(r.s.visits7d, r.visits);
      QCOMPARE(r.s.drillDowns7d, r.drills);
      QCOMPARE(r.s.masteredNodeCount, r.mastered);
      QCOMPARE(r.s.inReviewCycleNodeCount, r.inCycle);
      QCOMPARE(r.s.totalProblemNodeCount, 2);
      QCOMPARE(r.s.dueNodeCount, r.due);
      QCOMPARE(r.s.overdueNodeCount, r.overdue);
      QVERIFY(!r.s.isAnomalousLearning);
    }
    // The cursor goes back exactly as it was received, with the same product and page size.
    const SpectrumStudentsOverview second =
        runTask(w.analytics->getSpectrumStudents(101, 2, first.nextCursor));
    QVERIFY(!second.hasMore);
    QVERIFY(!second.nextCursor);
    QCOMPARE(second.students.size(), size_t(1));
    QCOMPARE(second.students.front().displayName, QStringLiteral("张伟"));
    // The flag is false for both readers of the first page, so this row shows that it is set per
    // reader. This is also the reader with no visit in the last 7 days, yet a last activity time
    // is still reported.
    QVERIFY(second.students.front().isAnomalousLearning);
    QVERIFY(second.students.front().lastActiveAt);
  }

  void aReaderInFullCarriesDrillDownsAndTheLearningCopy() {
    AnalyticsWorld w;
    // The first number is the product, the second the reader's learning spectrum within it; the
    // pair has to match, as the refusal rows further down show.
    const SpectrumStudentDetail detail = runTask(w.analytics->getSpectrumStudentDetail(101, 301));
    QCOMPARE(detail.displayName, QStringLiteral("李明"));
    QCOMPARE(detail.answerViews7d, 1);
    // Two drill-downs along one edge make one edge counted twice.
    QCOMPARE(detail.drillStats->edges.size(), size_t(1));
    // The count of 2 agrees with the drillDowns7d of 2 that the page of readers gives for the same
    // person.
    QCOMPARE(detail.drillStats->edges.front().count, 2);
    QVERIFY(detail.learningSpectrum->spectrum);
    const std::vector<ServerNode>& nodes = detail.learningSpectrum->spectrum->nodes;
    QCOMPARE(nodes.size(), size_t(8));
    // Ties the statistics to the tree: the edge starts at the second node of the learning copy, so
    // both parts of the answer must use the same node ids.
    QCOMPARE(detail.drillStats->edges.front().parentNodeId, nodes.at(1).id);
    // The author sees the contents of the questions, which are the author's own.
    QVERIFY(nodes.at(1).problems.front().content);
  }

  void theReadersLearnThePublishedTree() {
    AnalyticsWorld w;
    // The endpoints belong to the one client, so the same reference serves the author first and
    // the readers after each signInAs.
    Endpoints& e = w.client->endpoints();
    const SpectrumStudentDetail detail = runTask(w.analytics->getSpectrumStudentDetail(101, 301));
    // Fetched while the author is signed in and kept, because the id is used again later to try
    // another reader's spectrum.
    const Uuid question = detail.learningSpectrum->spectrum->nodes.at(1).id;
    const QString published = QStringLiteral("已知 f(x)=x²-2x+3，求 f(x) 的最小值。");
    // The author previews the reader's node by the id the detail gave.
    const ViewerNodeView authors = runTask(e.authorAnalytics.getProblemPreviewNode(101, 301, question));
    QCOMPARE(authors.problemTokens.size(), size_t(1));
    const ViewerProblemContent seen =
        runTask(e.authorAnalytics.getPreviewProblemByToken(authors.problemTokens.front(), 101, 301));
    QVERIFY(seen.contentDelta.contains(published));
    // The minimum follows from f(x) = (x-1)²+2, which is 2 at x = 1. Both texts are searched
    // rather than compared whole, since they are deltas that can carry more than the plain words.
    QVERIFY(seen.finalAnswerDelta.contains(u'2'));
    // The author's own question goes by its content id, and its flow comes with it.
    const QString contentId = QStringLiteral("5d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e21");
    QCOMPARE(authors.problemTokens.front(), contentId);
    const auto flow = runTask(e.authorAnalytics.getPreviewSolutionFlowByProblemToken(contentId, 101, 301));
    QVERIFY(flow);
    QCOMPARE(flow->segments.size(), size_t(2));
    QCOMPARE(flow->scopeRefId, contentId);

    // The reader learns the same tree: the first question first, the review holding what is overdue.
    w.signInAs(w.readerOf(QStringLiteral("13900000021")));
    const auto start = runTask(e.viewerLearning.getLearningSpectrumTokenized(301));
    QVERIFY(start);
    QVERIFY(start->currentNode->title.contains(QStringLiteral("二次函数的最值")));
    // The reader's tokens tell nothing of the contents.
    QVERIFY(start->currentNode->problemTokens.front() != contentId);
    const ViewerProblemContent own =
        runTask(e.viewerProblem.getPreviewProblemByToken(start->currentNode->problemTokens.front(), 301));
    QVERIFY(own.contentDelta.contains(published));
    // One item matches the dueNodeCount of 1 that the author's list shows for this reader.
    const ReviewStack due = runTask(e.viewerReview.getReviewStack(301));
    QCOMPARE(due.items.size(), size_t(1));
    QVERIFY(due.items.front().title.contains(QStringLiteral("匀加速直线运动")));
    // Another reader's learning spectrum of the same product stays closed.
    QCOMPARE(refusalOf([&] { runTask(e.viewerLearning.getProblemPreviewNode(302, question)); }),
             std::optional<ErrorType>(ErrorType::NotFoundError));
    // A withdrawn seat learns nothing.
    w.signInAs(w.readerOf(QStringLiteral("13900000024")));
    QCOMPARE(refusalOf([&] { runTask(e.viewerLearning.getLearningSpectrumTokenized(304)); }),
             std::optional<ErrorType>(ErrorType::NotFoundError));
  }

  // Each row gives who asks, the call as words split at spaces, and the expected refusal. A call
  // that names no product is refused for the role, one that names somebody else's product for the
  // ownership, and an id that doesn't fit is reported as not found.
  void onlyTheProductsAuthorMayAsk_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("call");
    QTest::addColumn<ErrorType>("type");
    QTest::newRow("another author's readers") << "author"
                                              << "students 101" << ErrorType::ForbiddenError;
    QTest::newRow("another author's reader") << "author"
                                             << "detail 101 301" << ErrorType::ForbiddenError;
    QTest::newRow("a reader's seats") << "reader"
                                      << "seats" << ErrorType::InsufficientRoleError;
    QTest::newRow("a reader's activity") << "reader"
                                         << "activity" << ErrorType::InsufficientRoleError;
    QTest::newRow("a reader naming the product") << "reader"
                                                 << "students 101" << ErrorType::ForbiddenError;
    QTest::newRow("no such product") << "me"
                                     << "students 4242" << ErrorType::NotFoundError;
    QTest::newRow("another product's reader") << "me"
                                              << "detail 101 305" << ErrorType::NotFoundError;
    QTest::newRow("a withdrawn seat") << "me"
                                      << "detail 101 304" << ErrorType::NotFoundError;
    QTest::newRow("a cursor not given") << "me"
                                        << "cursor x" << ErrorType::InvalidOperationError;
    QTest::newRow("no page size") << "me"
                                  << "limit 0" << ErrorType::InvalidOperationError;
  }
  void onlyTheProductsAuthorMayAsk() {
    QFETCH(QString, who);
    QFETCH(QString, call);
    QFETCH(ErrorType, type);
    AnalyticsWorld w;
    // "me" needs no branch, because the world starts signed in as kMe. The other author is created
    // here and owns no product, so the refusal comes from ownership and not from a missing role.
    if (who == u"author")
      w.signInAs(w.server.sms().addPhoneUser(QStringLiteral("13800009999"), true).authUserId);
    if (who == u"reader") w.signInAs(w.readerOf(QStringLiteral("13900000021")));
    const QStringList parts = call.split(u' ');
    // Runs the one call the first word names. A misspelt word would run nothing and come back as
    // nullopt, which the QVERIFY below turns into a failure.
    const auto refused = refusalOf([&] {
      if (parts[0] == u"seats") runTask(w.analytics->getSeatUsageStats());
      if (parts[0] == u"activity") runTask(w.analytics->getStudentActivityStats());
      if (parts[0] == u"students")
        runTask(w.analytics->getSpectrumStudents(parts[1].toLongLong(), 50, std::nullopt));
      if (parts[0] == u"detail")
        runTask(w.analytics->getSpectrumStudentDetail(parts[1].toLongLong(), parts[2].toLongLong()));
      // The product is the author's own and the page size is valid, so the cursor is the one thing
      // left to refuse. The limit row works the same way with a page size of 0.
      if (parts[0] == u"cursor") runTask(w.analytics->getSpectrumStudents(101, 50, parts[1]));
      if (parts[0] == u"limit")
        runTask(w.analytics->getSpectrumStudents(101, parts[1].toLongLong(), std::nullopt));
    });
    QVERIFY(refused);
    QCOMPARE(*refused, type);
  }
};

QTEST_MAIN(TestReaderAnalyticsStandIn)
#include "test_reader_analytics_stand_in.moc"
