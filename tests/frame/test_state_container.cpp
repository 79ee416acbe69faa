/*
 * Drives the state container through its public calls and checks when values are computed, kept,
 * announced and released. The holders at the top are shared by the tests, while nearly all tests
 * make containers of their own, so computed values don't pass from one test to the next. What the
 * holder bodies do is seen through two globals, a count of builds and a list of disposal events,
 * which are cleared before each test. Asynchronous holders wait on a shared gate object that a
 * test opens by emitting its signal, after the read or watch that starts the computation. Releases
 * that happen later are awaited by letting the event loop run.
 */
#include <qcoro/qcorosignal.h>
#include <QSignalSpy>
#include <QtTest>

#include "frame/state/state.h"

using namespace vorlen::state;

namespace {

// Completes the tasks of the future holders below when the test says so.
class Gate : public QObject {
  Q_OBJECT
 signals:
  // Resumes whatever computations are waiting at that moment; a signal isn't stored, so one
  // emitted before a computation starts waiting is lost to it. A negative value makes remoteHolder
  // fail.
  void opened(int value);
};
// The bodies of remoteHolder and Loader read this pointer when they run, so it must be set before
// either is first read or watched.
Gate* gate = nullptr;

// Counts body runs of doubledHolder, isEvenHolder, remoteHolder and upperFamily; the other holders
// don't add to it, so expected counts leave them out.
int builds = 0;
QStringList events;

class Counter : public Notifier<int> {
 public:
  int build(Ref) override { return 0; }
  void increment() { setState(state() + 1); }
  void set(int v) { setState(v); }
};

// Kept alive, so the number survives the release of the autoDispose holders computed from it.
const NotifierHolder<Counter> counterHolder("counterHolder", Life::keepAlive);

const Holder<int> doubledHolder(
    "doubledHolder",
    [](Ref ref) {
      ++builds;
      ref.onDispose([] { events << "doubled disposed"; });
      return ref.watch(counterHolder) * 2;
    },
    Life::autoDispose);

// Maps many counter values to one result, so a recomputation can end in an equal value: 0 and 2
// both give true.
const Holder<bool> isEvenHolder(
    "isEvenHolder",
    [](Ref ref) {
      ++builds;
      return ref.watch(counterHolder) % 2 == 0;
    },
    Life::autoDispose);

const Holder<QString> keptHolder(
    "keptHolder",
    [](Ref ref) {
      ref.onDispose([] { events << "kept disposed"; });
      return QStringLiteral("kept");
    },
    Life::keepAlive);

// Has no usable value of its own: a read throws unless the container overrides it, and the
// exception also passes through greetingHolder, which watches it.
const Holder<QString> configHolder(
    "configHolder",
    [](Ref) -> QString {
      throw UnimplementedError(QStringLiteral("configHolder must be overridden in ") +
                               QString::fromLatin1(kScopeObjectName));
    },
    Life::keepAlive);

const Holder<QString> greetingHolder(
    "greetingHolder", [](Ref ref) { return QStringLiteral("hello ") + ref.watch(configHolder); },
    Life::keepAlive);

// The task suspends at the gate, so the holder reads as loading until the signal comes. An
// exception thrown after that becomes the error of the async value instead of reaching the reader.
const FutureHolder<int> remoteHolder(
    "remoteHolder",
    [](Ref) -> QCoro::Task<int> {
      ++builds;
      const int value = co_await qCoro(gate, &Gate::opened);
      if (value < 0) throw std::runtime_error("remote failed");
      co_return value;
    },
    Life::keepAlive);

const Family<QString, Holder<QString>> upperFamily(
    "upperFamily",
    [](Ref, const QString& key) {
      ++builds;
      return key.toUpper();
    },
    Life::autoDispose);

// Keys that all hash alike, told apart by value only.
struct Colliding {
  int value = 0;
  bool operator==(const Colliding&) const = default;
};
// Keys without a hash.
struct Unhashed {
  int value = 0;
  bool operator==(const Unhashed&) const = default;
};

}  // namespace

template <>
struct std::hash<Colliding> {
  // The same hash for each key forces collisions, so a lookup has to fall back on operator== to
  // find the right holder.
  size_t operator()(const Colliding&) const noexcept { return 7; }
};

namespace {

const Family<Colliding, Holder<int>> collidingFamily("collidingFamily", [](Ref, const Colliding& key) {
  return key.value * 10;
});
// Unhashed has no std::hash specialization, so this family has to compile and find its holders
// with equality alone.
const Family<Unhashed, Holder<int>> unhashedFamily("unhashedFamily",
                                                   [](Ref, const Unhashed& key) { return key.value * 100; });

// Watches the doubled holder only while the counter is even.
const Holder<int> evenDoubledHolder(
    "evenDoubledHolder",
    [](Ref ref) { return ref.watch(counterHolder) % 2 == 0 ? ref.watch(doubledHolder) : -1; },
    Life::autoDispose);

// Declared ahead because cycleB's body names cycleA before its definition. The bodies run only on
// a read, so the order in which the two objects are initialized doesn't matter.
extern const Holder<int> cycleA;
const Holder<int> cycleB("cycleB", [](Ref ref) { return ref.watch(cycleA) + 1; });
const Holder<int> cycleA("cycleA", [](Ref ref) { return ref.watch(cycleB) + 1; });

class Loader : public AsyncNotifier<QString> {
 public:
  QCoro::Task<QString> build(Ref) override {
    const int value = co_await qCoro(gate, &Gate::opened);
    co_return QString::number(value);
  }
};
const AsyncNotifierHolder<Loader> loaderHolder("loaderHolder", Life::autoDispose);

// Both are filled by pinnableHolder's body and outlive the container that ran it, so the tests
// that use them have to reset them.
std::optional<KeepAliveLink> heldLink;
std::optional<Ref> lastPinnedRef;
const Holder<int> pinnableHolder(
    "pinnableHolder",
    [](Ref ref) {
      ref.onDispose([] { events << "pinnable disposed"; });
      lastPinnedRef = ref;
      // Replaces a link left from an earlier build. While the new one is open, the holder stays
      // although nothing watches it.
      heldLink.emplace(ref.keepAlive());
      return 7;
    },
    Life::autoDispose);

}  // namespace

class StateContainerTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before each test function, so counts, events and the gate start afresh.
  void init() {
    builds = 0;
    events.clear();
    gate = new Gate;
  }
  void cleanup() {
    delete gate;
    gate = nullptr;
  }

  // Reading doubledHolder creates counterHolder too, since its body watches it. The second read
  // finds the stored value, hence one build for two reads.
  void createdOnFirstUseAndComputedOnce() {
    StateContainer container;
    QVERIFY(!container.contains(counterHolder));
    QCOMPARE(container.read(doubledHolder), 0);
    QCOMPARE(container.read(doubledHolder), 0);
    QCOMPARE(builds, 1);
    QVERIFY(container.contains(counterHolder));
    QCOMPARE(counterHolder.name(), QStringLiteral("counterHolder"));
  }

  // The watch builds once with 0, and the increment causes the second build, giving 1 * 2 = 2. The
  // read after it adds none.
  void watchersRecomputeOnChange() {
    StateContainer container;
    QObject view;
    auto* subscription = container.watch(doubledHolder, &view);
    QSignalSpy spy(subscription, &Subscription::changed);
    container.notifier(counterHolder).increment();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(container.read(doubledHolder), 2);
    QCOMPARE(builds, 2);
  }

  void equalValueDoesNotNotify() {
    StateContainer container;
    QObject view;
    QSignalSpy spy(container.watch(isEvenHolder, &view), &Subscription::changed);
    container.notifier(counterHolder).set(2);  // still even: recomputed, but no change
    QCOMPARE(builds, 2);
    QCOMPARE(spy.count(), 0);
    container.notifier(counterHolder).set(3);
    QCOMPARE(spy.count(), 1);
  }

  // The final true asks for the current value at once. There is no previous value then, which
  // value_or turns into -1, giving the first pair {-1, 0}.
  void listenersGetPreviousAndNext() {
    StateContainer container;
    QObject view;
    QList<QPair<int, int>> seen;  // (previous or -1, next)
    container.listen(
        counterHolder, &view,
        [&](const std::optional<int>& previous, const int& next) {
          seen.append({previous.value_or(-1), next});
        },
        true);
    container.notifier(counterHolder).set(5);
    container.notifier(counterHolder).set(7);
    const QList<QPair<int, int>> expected{{-1, 0}, {0, 5}, {5, 7}};
    QCOMPARE(seen, expected);
  }

  // The exception must not come out of increment() or undo the change: the handler gets the
  // holder's name as context and the state is 1 afterwards.
  void throwingListenerGoesToErrorHandler() {
    StateContainer container;
    QStringList errors;
    container.setErrorHandler([&](const QString& context, std::exception_ptr) { errors << context; });
    QObject view;
    container.listen(counterHolder, &view, [](const std::optional<int>&, const int&) {
      throw std::runtime_error("listener broke");
    });
    container.notifier(counterHolder).increment();
    QCOMPARE(errors, QStringList{"counterHolder listener"});
    QCOMPARE(container.read(counterHolder), 1);
  }

  void autoDisposeWhenLastWatcherGoes() {
    StateContainer container;
    auto* view = new QObject;
    container.watch(doubledHolder, view);
    container.read(keptHolder);
    QVERIFY(container.contains(doubledHolder));
    // The subscription ends with its view. The release follows from the event loop and not inside
    // the delete, so the test has to wait for it.
    delete view;
    QTRY_VERIFY_WITH_TIMEOUT(!container.contains(doubledHolder), 2000);
    QCOMPARE(events, QStringList{"doubled disposed"});
    QVERIFY(container.contains(keptHolder));
    QVERIFY(container.contains(counterHolder));  // kept alive although nobody watches it now
    // The next use computes afresh.
    QCOMPARE(container.read(doubledHolder), 0);
    QCOMPARE(builds, 2);
  }

  // No event loop runs between the delete and the second watch, so the pending check finds a
  // watcher again. One build shows that the value was kept and not computed anew.
  void rewatchingBeforeTheCheckKeepsTheHolder() {
    StateContainer container;
    auto* first = new QObject;
    container.watch(doubledHolder, first);
    delete first;
    QObject second;
    container.watch(doubledHolder, &second);
    QCoreApplication::processEvents();
    QVERIFY(container.contains(doubledHolder));
    QCOMPARE(builds, 1);
  }

  void unimplementedHolderAndOverrides() {
    {
      StateContainer container;
      try {
        container.read(greetingHolder);
        QFAIL("expected a failure");
      } catch (const UnimplementedError& e) {
        QCOMPARE(e.message(), QStringLiteral("configHolder must be overridden in StateScope"));
      }
    }
    StateContainer container({configHolder.overrideWithValue(QStringLiteral("world"))});
    QCOMPARE(container.read(greetingHolder), QStringLiteral("hello world"));
  }

  void childScopeHoldsOnlyWhatItOverrides() {
    StateContainer root;
    root.notifier(counterHolder).set(4);
    // The second argument is the parent. The child keeps its own value for the overridden holder
    // and passes the read of counterHolder up to the root, which therefore stays the one that
    // contains it.
    StateContainer child({keptHolder.overrideWithValue(QStringLiteral("child"))}, &root);
    QCOMPARE(child.read(keptHolder), QStringLiteral("child"));
    QCOMPARE(root.read(keptHolder), QStringLiteral("kept"));
    QCOMPARE(child.read(counterHolder), 4);
    QVERIFY(!child.contains(counterHolder));
    QVERIFY(child.contains(keptHolder));
  }

  void futureHolderLoadsValueAndFailure() {
    StateContainer container;
    QVERIFY(container.read(remoteHolder).isLoading());
    emit gate->opened(42);
    QTRY_VERIFY_WITH_TIMEOUT(!container.read(remoteHolder).isLoading(), 2000);
    QCOMPARE(*container.read(remoteHolder).valueOrNull(), 42);
    QVERIFY(!container.read(remoteHolder).isLoading());

    container.invalidate(remoteHolder);
    QObject view;
    // The watch makes sure that a new computation is waiting before the gate opens with -1. Its
    // failure then stands beside the old value 42, so a view can show both.
    container.watch(remoteHolder, &view);
    const auto& reloading = container.read(remoteHolder);
    QVERIFY(reloading.isLoading());
    QCOMPARE(*reloading.valueOrNull(), 42);  // the last value stays while reloading
    emit gate->opened(-1);
    QTRY_VERIFY_WITH_TIMEOUT(!container.read(remoteHolder).isLoading(), 2000);
    const auto& failed = container.read(remoteHolder);
    QVERIFY(failed.hasError());
    QCOMPARE(*failed.valueOrNull(), 42);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(failed.error()));
  }

  void listenersMayReadTheHolderTheyHear() {
    StateContainer container;
    QObject view;
    QList<bool> loadingSeen;
    // The slots below read the holder while its change is still being announced, so they must
    // already see the new state: loading after the invalidation, then loaded.
    auto* subscription = container.watch(remoteHolder, &view);
    connect(subscription, &Subscription::changed, &view,
            [&] { loadingSeen << container.read(remoteHolder).isLoading(); });
    container.invalidate(remoteHolder);
    emit gate->opened(5);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    QTRY_COMPARE_WITH_TIMEOUT(loadingSeen, (QList<bool>{true, false}), 2000);

    QList<int> doubled;
    auto* plain = container.watch(doubledHolder, &view);
    connect(plain, &Subscription::changed, &view, [&] { doubled << container.read(doubledHolder); });
    container.notifier(counterHolder).set(4);
    QCOMPARE(doubled, QList<int>{8});
  }

  void resultOfAReplacedComputationIsDropped() {
    StateContainer container;
    QObject view;
    container.watch(remoteHolder, &view);
    container.invalidate(remoteHolder);  // two computations now wait on the gate
    QCOMPARE(builds, 2);
    emit gate->opened(7);  // both finish; only the second is kept
    QTRY_VERIFY_WITH_TIMEOUT(!container.read(remoteHolder).isLoading(), 2000);
    QCOMPARE(*container.read(remoteHolder).valueOrNull(), 7);
  }

  void familyKeysCompareByValue() {
    StateContainer container;
    const QString a = QStringLiteral("ab");
    const QString b = QStringLiteral("a") + QStringLiteral("b");
    // Equal keys give the very same holder object, compared here by address, although the two
    // strings were built separately.
    QCOMPARE(&upperFamily(a), &upperFamily(b));
    QCOMPARE(container.read(upperFamily(a)), QStringLiteral("AB"));
    QCOMPARE(container.read(upperFamily(b)), QStringLiteral("AB"));
    QCOMPARE(container.read(upperFamily(QStringLiteral("cd"))), QStringLiteral("CD"));
    // One build for "ab", read through both keys, and one for "cd".
    QCOMPARE(builds, 2);
    QCOMPARE(upperFamily(a).name(), QStringLiteral("upperFamily"));

    StateContainer faked({upperFamily.overrideWith([](Ref, const QString& key) { return key + key; })});
    QCOMPARE(faked.read(upperFamily(a)), QStringLiteral("abab"));
  }

  void familyKeysWithAndWithoutAHash() {
    StateContainer container;
    for (int i = 0; i < 50; ++i) {
      QCOMPARE(&collidingFamily(Colliding{i}), &collidingFamily(Colliding{i}));
      QCOMPARE(&unhashedFamily(Unhashed{i}), &unhashedFamily(Unhashed{i}));
    }
    QVERIFY(&collidingFamily(Colliding{1}) != &collidingFamily(Colliding{2}));
    QCOMPARE(container.read(collidingFamily(Colliding{3})), 30);
    QCOMPARE(container.read(collidingFamily(Colliding{4})), 40);
    QCOMPARE(container.read(unhashedFamily(Unhashed{5})), 500);
  }

  // With the counter at 0, 2, 3, 4 and 6 the holder gives 0, 4, -1, 8 and 12. At 3 its body no
  // longer watches doubledHolder, which loses its last watcher and goes; at 4 it is created again.
  void rebuildsReleaseOnlyWhatTheyNoLongerWatch() {
    StateContainer container;
    QObject view;
    container.watch(evenDoubledHolder, &view);
    Counter& counter = container.notifier(counterHolder);
    counter.set(2);
    QCOMPARE(container.read(evenDoubledHolder), 4);
    QCoreApplication::processEvents();
    QVERIFY(container.contains(doubledHolder));  // watched again by the rebuild: kept
    counter.set(3);
    QCOMPARE(container.read(evenDoubledHolder), -1);
    QTRY_VERIFY_WITH_TIMEOUT(!container.contains(doubledHolder), 2000);
    counter.set(4);
    QCOMPARE(container.read(evenDoubledHolder), 8);
    counter.set(6);  // the link made anew carries the change
    QCOMPARE(container.read(evenDoubledHolder), 12);
  }

  void circularDependencyFailsWithoutCrash() {
    StateContainer container;
    QVERIFY_THROWS_EXCEPTION(StateError, container.read(cycleA));
    // The failed read must leave no half-built value behind for the other holder of the cycle.
    QCOMPARE(container.peek(cycleB), nullptr);
  }

  void disposalRunsEveryDisposerAndReportsTheFirstFailure() {
    // Declared before the container so that it is destroyed after it; the container still runs
    // this holder's disposer in dispose().
    const Holder<int> throwing("throwing", [](Ref ref) {
      ref.onDispose([] { throw std::runtime_error("dispose failed"); });
      return 1;
    });
    StateContainer container;
    QObject view;
    container.watch(throwing, &view);
    container.read(keptHolder);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.dispose());
    // The other disposer ran in spite of the exception, and the container counts as disposed
    // although dispose() threw.
    QCOMPARE(events, QStringList{"kept disposed"});
    QVERIFY(container.isDisposed());
    QVERIFY_THROWS_EXCEPTION(StateError, container.read(keptHolder));
  }

  void asyncNotifierSurvivesDisposalWhileLoading() {
    auto* container = new StateContainer;
    QObject view;
    auto* subscription = container->watch(loaderHolder, &view);
    QVERIFY(container->read(loaderHolder).isLoading());
    delete container;
    // The subscription object belongs to the watching side and is still there after the container
    // is gone, but reports itself inactive.
    QVERIFY(!subscription->isActive());
    emit gate->opened(3);  // the pending build finishes against nothing
    QCoreApplication::processEvents();
  }

  void asyncNotifierLoadsAndSets() {
    StateContainer container;
    QObject view;
    container.watch(loaderHolder, &view);
    emit gate->opened(9);
    QTRY_VERIFY_WITH_TIMEOUT(!container.read(loaderHolder).isLoading(), 2000);
    QCOMPARE(*container.read(loaderHolder).valueOrNull(), QStringLiteral("9"));
    container.notifier(loaderHolder).setState(AsyncValue<QString>::data(QStringLiteral("set")));
    QCOMPARE(*container.read(loaderHolder).valueOrNull(), QStringLiteral("set"));
  }

  void rootHolderResetSwapsAtOnceAndDisposesLater() {
    int factoryCalls = 0;
    RootContainerHolder holder([&] {
      ++factoryCalls;
      return std::vector<Override>{configHolder.overrideWithValue(QStringLiteral("cfg"))};
    });
    // A QPointer turns null when the object is deleted, so the test can watch for the end of the
    // old container without touching freed memory.
    QPointer<StateContainer> first = holder.container();
    first->read(keptHolder);
    QSignalSpy changed(&holder, &RootContainerHolder::containerChanged);
    holder.reset();
    QCOMPARE(changed.count(), 1);
    QVERIFY(holder.container() != first.data());
    QCOMPARE(holder.container()->read(greetingHolder), QStringLiteral("hello cfg"));
    // One call for the first container and one for the reset, so the new container gets its
    // overrides from a fresh list.
    QCOMPARE(factoryCalls, 2);
    QVERIFY(events.isEmpty());  // the old one is still alive during the current work
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 2000);
    QCOMPARE(events, QStringList{"kept disposed"});
  }

  void failedDisposalOfTheOldContainerIsLogged() {
    const Holder<int> throwing(
        "throwing",
        [](Ref ref) {
          ref.onDispose([] { throw std::runtime_error("boom"); });
          return 1;
        },
        Life::keepAlive);
    RootContainerHolder holder([] { return std::vector<Override>{}; });
    QPointer<StateContainer> first = holder.container();
    first->read(throwing);
    // Must come before the reset. It also makes the test fail if this exact warning never arrives,
    // so the text is checked too.
    QTest::ignoreMessage(QtWarningMsg, "RootContainerHolder dispose old container failed: boom");
    holder.reset();
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 2000);
    QCOMPARE(holder.container()->read(keptHolder), QStringLiteral("kept"));
  }

  void restartWithoutRegistrationDoesNothing() {
    registerRootContainerReset(nullptr);
    restartRootContainer();
    int resets = 0;
    registerRootContainerReset([&] { ++resets; });
    restartRootContainer();
    QCOMPARE(resets, 1);
    // The registered lambda refers to the local count, so it must not stay registered after this
    // function returns.
    registerRootContainerReset(nullptr);
  }

  // With the link open, a turn of the event loop leaves the holder in place; once it is closed,
  // the next turn releases it.
  void keepAliveLinkHoldsAnUnwatchedHolder() {
    StateContainer container;
    QCOMPARE(container.read(pinnableHolder), 7);
    QCoreApplication::processEvents();
    QVERIFY2(container.contains(pinnableHolder), "an open link keeps the holder without watchers");
    heldLink->close();
    heldLink->close();  // a second close is harmless
    QCoreApplication::processEvents();
    QVERIFY(!container.contains(pinnableHolder));
    QCOMPARE(events, QStringList{"pinnable disposed"});
    // A link that outlives its container does nothing when it ends.
    {
      StateContainer other;
      // Runs the body again, which puts a new open link into heldLink. The container ends with
      // this block, so the reset below closes the link with no container left.
      other.read(pinnableHolder);
    }
    heldLink.reset();
  }

  void disposedContainerAndUnmountedRefFailApart() {
    auto container = std::make_unique<StateContainer>();
    container->read(pinnableHolder);
    heldLink.reset();
    // Copied first, because another run of the holder's body would overwrite lastPinnedRef.
    const Ref stale = *lastPinnedRef;
    // Ends the build that the ref belongs to. The container still works at this point, so the
    // error must name the ref; after dispose() it must name the container.
    container->invalidate(pinnableHolder);
    QVERIFY_THROWS_EXCEPTION(UnmountedRefError, stale.read(counterHolder));
    container->dispose();
    QVERIFY_THROWS_EXCEPTION(ContainerDisposedError, container->read(counterHolder));
    lastPinnedRef.reset();
  }

  // The lookup climbs from the leaf through its parents to the scope, and gives null where no
  // ancestor is one. Parents are declared before children, so each child on the stack is destroyed
  // first and its parent doesn't delete it a second time.
  void viewsFindTheirScope() {
    StateContainer container;
    StateScope scope(&container);
    QWidget inner(&scope);
    QWidget leaf(&inner);
    QCOMPARE(StateScope::containerOf(&leaf), &container);
    QWidget outside;
    QCOMPARE(StateScope::containerOf(&outside), nullptr);
  }
};

QTEST_MAIN(StateContainerTest)
#include "test_state_container.moc"
