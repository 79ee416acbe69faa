/*
 * Checks the order in which deferred work runs, by having each callback or coroutine append a word
 * to a list that is then compared. The queues belong to the shared FramePhase::instance(), and
 * most tests empty them by hand with pump(), so the order doesn't depend on the event loop. Timer
 * tests build a FakeClock, which makes itself Clock::current(), and move time with advance().
 */
#include <qcoro/qcorotask.h>
#include <QtTest>
#include <stdexcept>

#include "frame/phase/completion.h"
#include "frame/phase/frame_clock.h"
#include "frame/phase/frame_phase.h"

using namespace vorlen::frame;

namespace {

// The completion is taken by value, so the suspended coroutine keeps its own copy. The log is a
// bare pointer and must outlive the wait. Callers drop the returned task: a QCoro task starts at
// once and runs on without it.
QCoro::Task<void> awaitAndLog(Completion completion, QStringList* log, QString name) {
  try {
    co_await completion;
    *log << name + " done";
  } catch (const std::exception& e) {
    *log << name + " failed: " + QString::fromUtf8(e.what());
  }
}

QCoro::Task<void> yieldThenLog(QStringList* log) {
  *log << "before yield";
  NextMicrotask yield;
  co_await yield;
  *log << "after yield";
}

QCoro::Task<void> sleepThenLog(QStringList* log, int ms) {
  Delay delay{ms};
  co_await delay;
  *log << QStringLiteral("slept %1").arg(ms);
}

}  // namespace

class FramePhaseTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this after each test, so work left in the shared queue can't run in the middle of
  // the next one.
  void cleanup() { FramePhase::instance().pump(); }

  void microtasksRunBeforeAfterFrameCallbacks() {
    QStringList log;
    auto& phase = FramePhase::instance();
    addPostFrameCallback([&] {
      log << "after frame 1";
      scheduleMicrotask([&] { log << "microtask of callback"; });
      // Registered while the pump is running, yet "next frame" is logged by that same pump: it
      // goes on until nothing is queued, and idle() is then true.
      addPostFrameCallback([&] { log << "next frame"; });
    });
    const auto dropped = addPostFrameCallback([&] { log << "cancelled"; });
    addPostFrameCallback([&] { log << "after frame 2"; });
    scheduleMicrotask([&] { log << "microtask"; });
    phase.cancelPostFrameCallback(dropped);
    QVERIFY(log.isEmpty());
    phase.pump();
    QCOMPARE(log, (QStringList{"microtask", "after frame 1", "microtask of callback", "after frame 2",
                               "next frame"}));
    QVERIFY(phase.idle());
  }

  void theLoopRunsDeferredWorkByItself() {
    bool ran = false;
    addPostFrameCallback([&] { ran = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ran, 5000);
  }

  void aFailingCallbackGoesToTheHandlerAndTheRestRuns() {
    QStringList log;
    auto& phase = FramePhase::instance();
    phase.setErrorHandler([&](std::exception_ptr) { log << "handled"; });
    scheduleMicrotask([] { throw std::runtime_error("boom"); });
    scheduleMicrotask([&] { log << "next"; });
    phase.pump();
    // The handler captures the local log by reference, so it has to be removed before this
    // function returns.
    phase.setErrorHandler(nullptr);
    QCOMPARE(log, (QStringList{"handled", "next"}));
  }

  void frameScopeSetsTheInFrameFlag() {
    QVERIFY(!FramePhase::instance().inFrame());
    {
      FrameScope outer;
      FrameScope inner;
      QVERIFY(FramePhase::instance().inFrame());
    }
    QVERIFY(!FramePhase::instance().inFrame());
  }

  void fakeClockFiresDueTimersInOrder() {
    FakeClock clock;
    QCOMPARE(&Clock::current(), &clock);
    QStringList log;
    clock.startTimer(400, [&] { log << "400"; });
    const auto cancelled = clock.startTimer(100, [&] { log << "cancelled"; });
    clock.startTimer(200, [&] {
      log << "200";
      scheduleMicrotask([&] { log << "microtask at " + QString::number(clock.nowMs()); });
      // Due at 200 + 100 = 300, so advance(399) fires it too. The clock stops at each due time on
      // the way, which is why the microtask reads 200 and not 399.
      clock.startTimer(100, [&] { log << "chained 300"; });
    });
    clock.cancelTimer(cancelled);
    QVERIFY(!clock.isActive(cancelled));
    clock.advance(399);
    QCOMPARE(log, (QStringList{"200", "microtask at 200", "chained 300"}));
    clock.advance(1);
    QCOMPARE(log.last(), QStringLiteral("400"));
    QCOMPARE(clock.nowMs(), 400);
    QCOMPARE(clock.activeTimers(), 0);
  }

  void coroutinesYieldAndSleepOnTheFakeClock() {
    FakeClock clock;
    QStringList log;
    yieldThenLog(&log);
    sleepThenLog(&log, 50);
    QCOMPARE(log, QStringList{"before yield"});
    FramePhase::instance().pump();
    QCOMPARE(log, (QStringList{"before yield", "after yield"}));
    clock.advance(49);
    QCOMPARE(log.size(), 2);
    clock.advance(1);
    QCOMPARE(log.last(), QStringLiteral("slept 50"));
  }

  void completionWakesEveryWaiterOutsideTheCompletingCall() {
    QStringList log;
    Completion completion;
    awaitAndLog(completion, &log, "a");
    awaitAndLog(completion, &log, "b");
    completion.complete();
    completion.fail(std::make_exception_ptr(std::runtime_error("late")));  // ignored once done
    // complete() only queues the wake-ups; both waiters resume in the pump, in the order they
    // began to wait.
    QVERIFY(log.isEmpty());
    FramePhase::instance().pump();
    QCOMPARE(log, (QStringList{"a done", "b done"}));

    // Already failed before the wait, so the error is logged before the call returns and no pump
    // is needed.
    awaitAndLog(Completion::failed(std::make_exception_ptr(std::runtime_error("no"))), &log, "c");
    QCOMPARE(log.last(), QStringLiteral("c failed: no"));
  }
};

QTEST_MAIN(FramePhaseTest)
#include "test_frame_phase.moc"
