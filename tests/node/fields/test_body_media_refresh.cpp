// The lecture body's media index list: merged with the stored node (pending keys and held addresses kept),
// fresh addresses for entries without one or about to run out, one request in flight with one queued
// retry, finished uploads renewed alone, answers for another node dropped, failures logged without the
// signed address.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QDateTime>
#include <QTimer>
#include <QtTest>

#include "frame/helpers/app_log.h"
#include "frame/phase/frame_phase.h"
#include "node/fields/body_media_refresh.h"

using namespace vorlen;
using node_fields::BodyMediaRefresh;
using node_fields::BodyMediaView;

namespace {

const Uuid kNodeA = Uuid::fromText(u"6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e51");
const Uuid kNodeB = Uuid::fromText(u"6d0c6a1e-2b3f-4c5d-9e8f-7a6b5c4d3e52");

QString signedFor(const QString& key, qint64 secondsLeft) {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  return QStringLiteral("https://media.test/cos/1/%1?q-sign-time=%2;%3&q-signature=abc")
      .arg(key)
      .arg(now - 60)
      .arg(now + secondsLeft);
}

CosIndex entry(const QString& key, std::optional<QString> address = std::nullopt) {
  CosIndex out;
  out.stringUuidKey = key;
  out.contentType = QStringLiteral("image/png");
  out.stringUrl = std::move(address);
  return out;
}

// Answers held until opened.
class Server : public QObject {
  Q_OBJECT
 public:
  bool opened = false;
  bool fail = false;
  QSet<QString> noAnswer;
  std::vector<Uuid> askedFor;
  void open() {
    opened = true;
    emit released();
  }
 signals:
  void released();
};

QCoro::Task<std::vector<CosIndex>> answer(QPointer<Server> server, std::vector<CosIndex> entries, Uuid node) {
  server->askedFor.push_back(node);
  // Never answered at once, as over the network.
  // A timer's private timeout signal trips UBSan when awaited through qCoro.
  auto tick = QCoro::sleepFor(std::chrono::milliseconds(0));
  co_await std::move(tick);
  if (!server->opened) co_await qCoro(server.data(), &Server::released);
  if (server->fail)
    throw std::runtime_error("cos failed for " + signedFor(QStringLiteral("k1"), 3600).toStdString());
  for (CosIndex& e : entries)
    if (!server->noAnswer.contains(e.stringUuidKey))
      e.stringUrl = signedFor(e.stringUuidKey, 3600) + QStringLiteral("&n=") + node.text();
  co_return entries;
}

struct World {
  std::shared_ptr<std::vector<CosIndex>> list = std::make_shared<std::vector<CosIndex>>();
  Server server;
  int replaced = 0;
  QStringList started;  // "reason:k1,k2"
  std::unique_ptr<BodyMediaRefresh> refresh;

  explicit World(std::vector<CosIndex> entries) {
    *list = std::move(entries);
    refresh = std::make_unique<BodyMediaRefresh>(
        list,
        [this](std::vector<CosIndex> e, Uuid node, qint64) {
          return answer(QPointer<Server>(&server), std::move(e), node);
        },
        [this] { ++replaced; });
    QObject::connect(refresh.get(), &BodyMediaRefresh::refreshStarted,
                     [this](const QString& reason, const QStringList& keys) {
                       started << reason + QLatin1Char(':') + keys.join(QLatin1Char(','));
                     });
  }
  BodyMediaView view(bool active = true, QStringList pending = {}, std::vector<CosIndex> stored = {}) {
    BodyMediaView v;
    v.nodeId = kNodeA;
    v.spectrumId = 1;
    v.active = active;
    v.storedIndexes = std::move(stored);
    for (const QString& key : pending) v.pendingUploads.emplace_back(key, QStringLiteral("awaitingSync"));
    return v;
  }
  // Runs frames and the loop until nothing is in flight and the frame phase is idle.
  void settle() {
    QDeadlineTimer deadline(5000);
    do {
      frame::FramePhase::instance().pump();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (((refresh->refreshInFlight() && server.opened) || !frame::FramePhase::instance().idle()) &&
             !deadline.hasExpired());
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      frame::FramePhase::instance().pump();
    }
  }
  QString addressOf(const QString& key) const {
    for (const CosIndex& e : *list)
      if (e.stringUuidKey == key) return e.stringUrl.value_or(QString());
    return {};
  }
};

}  // namespace

class BodyMediaRefreshTest : public QObject {
  Q_OBJECT

 private slots:
  // The first build sends one batch; the entry check finds it running and queues one retry, which asks
  // again only for what the answers left without an address.
  void theFirstBuildSendsOneBatchAndOneRetryAtMost_data() {
    QTest::addColumn<QStringList>("unanswered");
    QTest::addColumn<QStringList>("started");
    QTest::newRow("all answered") << QStringList{} << QStringList{"intro-body-or-cos-index-sync:k1,k2"};
    QTest::newRow("one left without an address")
        << QStringList{"k2"} << QStringList{"intro-body-or-cos-index-sync:k1,k2", "queued-retry:k2"};
  }
  void theFirstBuildSendsOneBatchAndOneRetryAtMost() {
    QFETCH(QStringList, unanswered);
    QFETCH(QStringList, started);
    World w({entry("k1"), entry("k2")});
    w.server.noAnswer = QSet<QString>(unanswered.begin(), unanswered.end());
    w.refresh->update(w.view());
    w.settle();
    QCOMPARE(w.started, QStringList{"intro-body-or-cos-index-sync:k1,k2"});
    QVERIFY(w.refresh->refreshInFlight());
    w.server.open();
    w.settle();
    QCOMPARE(w.started, started);
    QVERIFY(w.addressOf("k1").contains("q-sign-time"));
    QCOMPARE(w.replaced, 1);
    QVERIFY(!w.refresh->refreshInFlight());
  }

  // Eleven minutes left is enough, nine is not; a pending entry is never asked for.
  void onlyEntriesAboutToRunOutAreRenewed() {
    // Signed once: a second signing may fall into the next second.
    const QString fresh = signedFor("fresh", 660);
    World w({entry("fresh", fresh), entry("ending", signedFor("ending", 540)),
             entry("bad", QStringLiteral("https://media.test/x?q-sign-time=1")), entry("local")});
    w.server.open();
    w.refresh->update(w.view(true, {"local"}));
    w.settle();
    QCOMPARE(w.started, QStringList{"intro-body-or-cos-index-sync:ending,bad"});
    QCOMPARE(w.addressOf("fresh"), fresh);
    QVERIFY(w.addressOf("local").isEmpty());
  }

  // An upload that finishes is renewed alone, also while the editor is not the active one.
  void aFinishedUploadIsRenewedAlone() {
    World w({entry("k1"), entry("p1")});
    w.server.open();
    w.refresh->update(w.view(false, {"p1"}));
    w.settle();
    QCOMPARE(w.started, QStringList{"node-enter:k1"});
    w.refresh->update(w.view(false, {}));
    w.settle();
    QCOMPARE(w.started, (QStringList{"node-enter:k1", "pending-promoted:p1"}));
    QVERIFY(!w.addressOf("p1").isEmpty());
  }

  // The stored node adds and updates entries; it never wipes an address held here nor touches a pending
  // entry, and the list comes out sorted by key.
  void theStoredNodeJoinsTheList() {
    const QString b = signedFor("b", 3600);
    World w({entry("b", b), entry("p", QStringLiteral("local")), entry("a")});
    w.server.opened = true;
    CosIndex storedP = entry("p", signedFor("p", 3600));
    CosIndex storedC = entry("c", signedFor("c", 3600));
    storedC.contentType = QStringLiteral("video/mp4");
    w.refresh->update(w.view(false, {"p"}, {entry("b"), storedP, storedC}));
    w.settle();
    QStringList keys;
    for (const CosIndex& e : *w.list) keys << e.stringUuidKey;
    QCOMPARE(keys, (QStringList{"a", "b", "c", "p"}));
    QVERIFY(w.addressOf("b").startsWith(b));
    QCOMPARE(w.addressOf("p"), QStringLiteral("local"));
    QCOMPARE(w.list->at(2).contentType, QStringLiteral("video/mp4"));
  }

  // Answers that arrive after the editor moved to another node change nothing.
  void answersForAnotherNodeAreDropped() {
    World w({entry("k1")});
    w.refresh->update(w.view());
    w.settle();
    QCOMPARE(w.server.askedFor, std::vector<Uuid>{kNodeA});
    BodyMediaView other = w.view();
    other.nodeId = kNodeB;
    w.refresh->update(other);
    w.server.open();
    w.settle();
    QCOMPARE(w.started.first(), QStringLiteral("intro-body-or-cos-index-sync:k1"));
    // The retry that node B queued asks for B; A's answer never reached the list.
    QCOMPARE(w.server.askedFor.back(), kNodeB);
    QCOMPARE(w.server.askedFor.size(), size_t(2));
    QVERIFY(w.addressOf("k1").endsWith(kNodeB.text()));
  }

  // A failed batch is logged with its reason, without the signed address, and keeps the list.
  void aFailedBatchIsLoggedAndChangesNothing() {
    QStringList lines;
    const AppLogSink previous = setAppLogSink([&lines](const QString& line) { lines << line; });
    World w({entry("k1")});
    w.server.fail = true;
    w.server.open();
    w.refresh->update(w.view());
    w.settle();
    setAppLogSink(previous);
    // The entry check queued behind the batch retries once, and fails the same way.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("[section-media] refreshSignedUrls(intro-body-or-cos-index-sync) failed: "),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith("[section-media] refreshSignedUrls(queued-retry) failed: "),
             qPrintable(lines[1]));
    for (const QString& line : lines) QVERIFY2(!line.contains("q-sign"), qPrintable(line));
    QVERIFY(w.addressOf("k1").isEmpty());
    QCOMPARE(w.replaced, 0);
    QVERIFY(!w.refresh->refreshInFlight());
  }
};

QTEST_GUILESS_MAIN(BodyMediaRefreshTest)
#include "test_body_media_refresh.moc"
