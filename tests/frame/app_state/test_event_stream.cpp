// The live event stream against the stand-in's stream socket, on a fake clock: the reconnect waits and
// their log lines up to the end, the reopening after a delivering stream, the throttled inbox reload, and
// a request state that changes without reopening the stream.
#include <QtTest>

#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/app_state/social_holders.h"
#include "frame/helpers/app_log.h"
#include "frame/phase/frame_clock.h"
#include "holder_checks.h"
#include "signed_in_world.h"

using namespace vorlen;
using namespace vorlen::app_state;
using test::failureOf;
using test::LogLines;
using test::SignedInWorld;
using test::valueOf;

namespace {

constexpr int kBound = 10000;

// A world whose event stream is watched (as the hub does), with a clock the test moves.
struct StreamWorld {
  frame::FakeClock clock;
  SignedInWorld world;
  QObject owner;
  std::vector<ContactEvent> seen;

  StreamWorld() {
    world.container->listen(eventStreamProvider, &owner,
                            [this](const auto&, const state::AsyncValue<ContactEvent>& v) {
                              if (!v.isLoading() && v.valueOrNull()) seen.push_back(*v.valueOrNull());
                            });
  }
  EventStreamNotifier& stream() { return world.container->notifier(eventStreamProvider); }
  int opens() const {
    int n = 0;
    for (const auto& t : world.streams.textsOfType(QStringLiteral("omsc")))
      n += t.contains("\"subscribe\"") ? 1 : 0;
    return n;
  }
  // The socialize stream that is open now, once the server accepted it.
  Uuid openStream() {
    std::optional<StandInStreamServer::OpenStream> s;
    const bool ok = QTest::qWaitFor(
        [&] {
          return (s = world.streams.openStream(QStringLiteral("socialize"), QStringLiteral("subscribe")))
              .has_value();
        },
        kBound);
    if (!ok) qFatal("no socialize stream");
    return s->cid;
  }
  void push(const Uuid& cid, ContactEvent event) {
    event.userId = test::kMe;
    QVERIFY(world.streams.pushItem(cid, Protocol::box(event)));
  }
  int notificationLoads() const {
    return world.server.callCount(QStringLiteral("notification"), QStringLiteral("getNotifications"));
  }
};

ContactEvent friendRequestEvent(qint64 id) {
  ContactEvent e;
  FriendRequest r;
  r.id = id;
  r.sendById = Uuid::generate();
  r.sendToId = test::kMe;
  r.message = QStringLiteral("hi");
  e.friendRequest = r;
  return e;
}

}  // namespace

class TestEventStream : public QObject {
  Q_OBJECT
 private slots:
  void waitsGrowThenTheStreamEnds() {
    LogLines log;
    StreamWorld w;
    const int seconds[] = {4, 8, 16, 30, 30};
    for (int attempt = 1; attempt <= 5; ++attempt) {
      const Uuid cid = w.openStream();
      QCOMPARE(w.stream().attempt(), attempt);
      QVERIFY(w.world.streams.pushError(cid));
      const QString line =
          QStringLiteral("EventStream 重连 (%1/5)，等待 %2s").arg(attempt).arg(seconds[attempt - 1]);
      QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(line), kBound);
      // Not a moment early.
      w.clock.advance(seconds[attempt - 1] * 1000 - 1);
      QCOMPARE(w.opens(), attempt);
      w.clock.advance(1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(w.stream().ended(), kBound);
    QCOMPARE(w.opens(), 5);
    QCOMPARE(log.starting(QStringLiteral("EventStream 重连")).size(), 5);
    w.clock.advance(120 * 1000);
    QCOMPARE(w.opens(), 5);
    // The sign-in after a signed-out state rebuilds it: a new run.
    w.world.container->invalidate(eventStreamProvider);
    w.world.container->read(eventStreamProvider);
    w.openStream();
    QCOMPARE(w.stream().attempt(), 1);
  }

  void aDeliveringStreamReopensAtOnceAFailingOneWaits() {
    LogLines log;
    StreamWorld w;
    Uuid cid = w.openStream();
    w.push(cid, friendRequestEvent(1));
    QTRY_COMPARE_WITH_TIMEOUT(w.seen.size(), size_t(1), kBound);
    QVERIFY(w.world.streams.pushDone(cid));
    QTRY_COMPARE_WITH_TIMEOUT(w.opens(), 2, kBound);
    QCOMPARE(w.stream().attempt(), 1);
    QVERIFY(log.starting(QStringLiteral("EventStream")).isEmpty());
    // Ending without events counts as an attempt, like a failure after events.
    cid = w.openStream();
    QVERIFY(w.world.streams.pushDone(cid));
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("EventStream 重连 (1/5)，等待 4s")), kBound);
    w.clock.advance(4000);
    cid = w.openStream();
    w.push(cid, friendRequestEvent(2));
    QTRY_COMPARE_WITH_TIMEOUT(w.seen.size(), size_t(2), kBound);
    QVERIFY(w.world.streams.pushError(cid));
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains(QStringLiteral("EventStream 重连 (2/5)，等待 8s")), kBound);
  }

  void refreshesAreThrottledToOneTrailing() {
    StreamWorld w;
    const Uuid cid = w.openStream();
    QTRY_VERIFY_WITH_TIMEOUT(!w.world.container->read(requestProvider).isLoading(), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!w.world.container->read(notificationListProvider).isLoading(), kBound);
    const int loads = w.notificationLoads();
    w.push(cid, friendRequestEvent(1));
    QTRY_COMPARE_WITH_TIMEOUT(w.notificationLoads(), loads + 1, kBound);
    w.clock.advance(100);
    w.push(cid, friendRequestEvent(2));
    w.push(cid, friendRequestEvent(3));
    QTRY_COMPARE_WITH_TIMEOUT(w.seen.size(), size_t(3), kBound);
    QCOMPARE(w.notificationLoads(), loads + 1);
    w.clock.advance(200);  // the window ends: one trailing refresh
    QTRY_COMPARE_WITH_TIMEOUT(w.notificationLoads(), loads + 2, kBound);
    w.clock.advance(300);  // its own window passes quietly
    QCoreApplication::processEvents();
    QCOMPARE(w.notificationLoads(), loads + 2);
    // Presence and chat refresh nothing, and are still handed on.
    ContactEvent online;
    online.online = true;
    w.push(cid, online);
    QTRY_COMPARE_WITH_TIMEOUT(w.seen.size(), size_t(4), kBound);
    w.clock.advance(1000);
    QCOMPARE(w.notificationLoads(), loads + 2);
    // Every event reached the request state before the listener.
    QCOMPARE(w.world.container->read(requestProvider).valueOrNull()->friendRequests.front().id,
             std::optional<qint64>(3));
  }

  void requestChangesKeepTheStreamOpen() {
    StreamWorld w;
    const Uuid cid = w.openStream();
    QTRY_VERIFY_WITH_TIMEOUT(!w.world.container->read(requestProvider).isLoading(), kBound);
    auto& requests = w.world.container->notifier(requestProvider);
    requests.toggleExpanded(0);
    requests.addSentFriendRequest(*friendRequestEvent(8).friendRequest);
    w.push(cid, friendRequestEvent(9));
    QTRY_COMPARE_WITH_TIMEOUT(w.seen.size(), size_t(1), kBound);
    w.clock.advance(60 * 1000);
    QCOMPARE(w.opens(), 1);
    QVERIFY(w.world.streams.closesReceived().empty());
    const RequestState s = *w.world.container->read(requestProvider).valueOrNull();
    QCOMPARE(s.friendRequests.size(), size_t(3));
    QCOMPARE(s.expandedRequestIndexes, (std::set<int>{0}));
  }

  void signedOutNothingOpens() {
    frame::FakeClock clock;
    SignedInWorld world(false);
    QObject owner;
    world.container->watch(eventStreamProvider, &owner);
    QVERIFY(world.container->notifier(eventStreamProvider).ended());
    clock.advance(60 * 1000);
    QCOMPARE(world.streams.textsOfType(QStringLiteral("omsc")).size(), 0);
  }
};

QTEST_GUILESS_MAIN(TestEventStream)
#include "test_event_stream.moc"
