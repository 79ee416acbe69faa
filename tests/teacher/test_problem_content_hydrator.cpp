// A viewer's loads through the hydrator: a failure is kept until a retry, a retry loads the same ids
// again, new ids start afresh, and a hydrator never asked has nothing to retry.
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>
#include <QTest>
#include <QTimer>
#include <limits>
#include <stdexcept>

#include "await_task.h"
#include "teacher/problem_content_hydrator.h"

using namespace vorlen;
using Hydrator = teacher::ProblemContentHydrator<QString>;

namespace {

// A loader that answers the ids (or fails) when the test opens its gate.
struct Loader {
  int calls = 0;
  bool fail = false;
  QTimer gate;
  Loader() { gate.setSingleShot(true); }
  Hydrator::Loader function() {
    return [this](QStringList ids) -> QCoro::Task<std::vector<QString>> {
      ++calls;
      const bool failing = fail;
      // Held until open() restarts the gate to fire at once.
      if (!gate.isActive()) gate.start(std::numeric_limits<int>::max());
      co_await qCoro(gate).waitForTimeout();
      if (failing) throw std::runtime_error("offline");
      co_return std::vector<QString>(ids.begin(), ids.end());
    };
  }
  void open() { gate.start(0); }
};

}  // namespace

class ProblemContentHydratorTest : public QObject {
  Q_OBJECT
 private slots:
  void aFailureStaysUntilARetry() {
    Loader loader;
    loader.fail = true;
    const auto hydrator = Hydrator::create(loader.function());
    auto first = test::start(hydrator->ensureLoaded({"p1", "p2"}));
    QVERIFY(hydrator->loading());
    loader.open();
    QVERIFY(test::waitDone(*first));
    QVERIFY(first->error);
    QVERIFY(hydrator->failed());
    // Asking again for the same ids does not load: the notice keeps showing.
    QVERIFY(test::run(hydrator->ensureLoaded({"p1", "p2"}))->done);
    QCOMPARE(loader.calls, 1);
    QVERIFY(hydrator->failed());
    // The retry loads the same ids again.
    loader.fail = false;
    auto retry = test::start(hydrator->retry());
    QVERIFY(!hydrator->failed());
    QVERIFY(hydrator->loading());
    loader.open();
    QVERIFY(test::waitDone(*retry));
    QVERIFY(!retry->error);
    QCOMPARE(loader.calls, 2);
    QCOMPARE(hydrator->contents(), std::optional(std::vector<QString>{"p1", "p2"}));
    QVERIFY(!hydrator->failed() && !hydrator->loading());
  }

  void aRetryAfterSuccessLoadsAgain() {
    Loader loader;
    const auto hydrator = Hydrator::create(loader.function());
    auto first = test::start(hydrator->ensureLoaded({"p1"}));
    loader.open();
    QVERIFY(test::waitDone(*first));
    auto retry = test::start(hydrator->retry());
    loader.open();
    QVERIFY(test::waitDone(*retry));
    QCOMPARE(loader.calls, 2);
    QVERIFY(hydrator->contents());
  }

  void otherIdsStartAfresh() {
    Loader loader;
    loader.fail = true;
    const auto hydrator = Hydrator::create(loader.function());
    auto failing = test::start(hydrator->ensureLoaded({"p1"}));
    loader.open();
    QVERIFY(test::waitDone(*failing));
    QVERIFY(hydrator->failed());
    loader.fail = false;
    auto other = test::start(hydrator->ensureLoaded({"p2"}));
    QVERIFY(!hydrator->failed());
    loader.open();
    QVERIFY(test::waitDone(*other));
    QCOMPARE(hydrator->contents(), std::optional(std::vector<QString>{"p2"}));
    QCOMPARE(hydrator->requestedIds(), QStringList{"p2"});
  }

  void aHydratorNeverAskedHasNothingToRetry() {
    Loader loader;
    const auto hydrator = Hydrator::create(loader.function());
    const auto retry = test::start(hydrator->retry());
    QVERIFY(retry->done && !retry->error);
    QCOMPARE(loader.calls, 0);
    QVERIFY(!hydrator->loading());
  }

  void aLoadSharedFromAnEarlierAskSettles() {
    // The plain load of other callers and the viewer's ask share one load.
    Loader loader;
    const auto hydrator = Hydrator::create(loader.function());
    auto plain = test::start(hydrator->load({"p1"}));
    loader.open();
    QVERIFY(test::waitDone(*plain));
    QVERIFY(test::run(hydrator->ensureLoaded({"p1"}))->done);
    QCOMPARE(loader.calls, 1);
    QCOMPARE(hydrator->contents(), std::optional(std::vector<QString>{"p1"}));
    QVERIFY(!hydrator->loading());
  }
};

QTEST_GUILESS_MAIN(ProblemContentHydratorTest)
#include "test_problem_content_hydrator.moc"
