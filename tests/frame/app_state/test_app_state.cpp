// The app-wide holders against the stand-in server (the social ones have tests of their own).
#include <QtTest>

#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/app_state/last_login_method.h"
#include "frame/app_state/server_holders.h"
#include "frame/prefs/preferences.h"
#include "holder_checks.h"
#include "signed_in_world.h"
#include "stand_in_spectrum.h"

using namespace vorlen;
using namespace vorlen::app_state;
using test::failureOf;
using test::LogLines;
using test::SignedInWorld;
using test::valueOf;

namespace {}  // namespace

// Qt Test runs each private slot as a test, with lastLoginMethod_data supplying rows to
// lastLoginMethod. Slots that need a server build their own world, so records and failures set up
// in one are not carried over through its members. The manifesto flag is shared through
// instance(), which is why its test leaves it hidden.
class TestAppState : public QObject {
  Q_OBJECT
 private slots:
  void adminStatusAndBalance() {
    SignedInWorld world;
    QVERIFY(!valueOf(*world.container, adminStatusProvider).isAdmin);
    const auto balance = valueOf(*world.container, authorBalanceProvider);
    QVERIFY(balance);
    QCOMPARE(balance->balance, 12345);
    // Looks at the latest call only, so the balance has to be the last thing requested before this
    // line. Comparing parsed JSON ignores key order but still rejects an extra or missing field.
    const Json sent = parseJson(world.server.calls().back().rawBody.toStdString());
    QCOMPARE(sent, (Json{{"authorPointScale", 100}, {"method", "getAuthorBalance"}}));
  }

  void balanceIsNoneSignedOutWithoutACall() {
    SignedInWorld world(false);
    QVERIFY(!valueOf(*world.container, authorBalanceProvider));
    // A count of zero shows that the empty result was decided before any request, not produced by
    // a refused one.
    QCOMPARE(world.server.callCount(QStringLiteral("user"), QStringLiteral("getAuthorBalance")), 0);
  }

  void balanceFailureIsNone() {
    SignedInWorld world;
    // Failures are keyed as endpoint, dot, method. The holder turns this one into an empty
    // balance; had it passed the failure on, valueOf would throw here. Admin status, tested next,
    // does pass it on.
    world.social().failing.insert(QStringLiteral("user.getAuthorBalance"));
    QVERIFY(!valueOf(*world.container, authorBalanceProvider));
    const QString dead = QStringLiteral("http://127.0.0.1:1/");
    ApiClient unreachable(dead);
    world.makeContainer(std::nullopt,
                        {serverAccessProvider.overrideWithValue({&unreachable, &world.session})});
    QVERIFY(!valueOf(*world.container, authorBalanceProvider));
  }

  void adminStatusFailureIsTheHoldersFailure() {
    SignedInWorld world;
    world.social().failing.insert(QStringLiteral("adminStatus.getCurrentAdminStatus"));
    // failureOf gives a null exception_ptr when the holder settles with a value, so this passes
    // only if something was thrown.
    QVERIFY(failureOf(*world.container, adminStatusProvider));
  }

  void seatGrantLoadsByKey() {
    // The author's own product 7 with one reader's seat; only ids reach the server.
    SignedInWorld world;
    auto& products = standin::spectrumDocumentsOf(world.server).products;
    products[7] =
        SpectrumProduct{.id = 7, .spectrumId = 1, .name = QStringLiteral("p"), .authUserId = test::kMe};
    const Uuid reader = Uuid::generate();
    ViewerSpectrumAccess a;
    a.viewerId = reader;
    a.spectrumProductId = 7;
    world.social().viewerAccesses = {a};
    const values::SeatGrantScope scope{.spectrumProductId = 7};
    // The bank key fixes one product and lists readers, while the viewer key below fixes one
    // reader and lists products. Both select the single seat stored above, so each yields 1.
    QCOMPARE(
        valueOf(*world.container, seatGrantBankFixedLoadProvider({scope, 7, {reader}, 1})).accesses.size(),
        size_t(1));
    QCOMPARE(
        valueOf(*world.container, seatGrantViewerFixedLoadProvider({scope, reader, {7}, 2})).accesses.size(),
        size_t(1));
    // A reader without a seat gives an empty result, not a failure.
    QCOMPARE(valueOf(*world.container, seatGrantViewerFixedLoadProvider({scope, Uuid::generate(), {7}, 2}))
                 .accesses.size(),
             size_t(0));
    // Compares addresses: equal keys must return the same provider object, even though each key is
    // built anew. Otherwise two callers with the same key would not share a holder.
    QCOMPARE(&seatGrantBankFixedLoadProvider({scope, 7, {reader}, 1}),
             &seatGrantBankFixedLoadProvider({scope, 7, {reader}, 1}));
    // The last number is part of the key too: 1 and 2 give separate providers although scope,
    // product and readers match.
    QVERIFY(&seatGrantBankFixedLoadProvider({scope, 7, {reader}, 1}) !=
            &seatGrantBankFixedLoadProvider({scope, 7, {reader}, 2}));
    // Another author's product: the stand-in refuses, the holder fails.
    products[8] = SpectrumProduct{
        .id = 8, .spectrumId = 2, .name = QStringLiteral("q"), .authUserId = Uuid::generate()};
    QVERIFY(failureOf(*world.container, seatGrantBankFixedLoadProvider({scope, 8, {}, 1})));
  }

  void tabIndexesStart() {
    SignedInWorld world;
    QCOMPARE(world.container->read(signedHomePageIndexProvider), 1);
    QCOMPARE(world.container->read(authorClientTabIndexProvider), 0);
    // A value set through the notifier is visible to the very next read, with no event loop turn
    // between.
    world.container->notifier(signedHomePageIndexProvider).set(2);
    QCOMPARE(world.container->read(signedHomePageIndexProvider), 2);
  }

  void lastLoginMethod_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("method");
    QTest::newRow("wechat") << "wechat" << true << int(LastLoginMethod::wechat);
    QTest::newRow("password") << "password" << true << int(LastLoginMethod::password);
    // Matching is case-sensitive, so "WeChat" is not taken for "wechat". The 0 in the rows that
    // are not present is filler, since the method is compared only when a value is expected.
    QTest::newRow("case differs") << "WeChat" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
  }
  void lastLoginMethod() {
    QFETCH(QString, stored);
    QFETCH(bool, present);
    QFETCH(int, method);
    MemoryPreferences prefs;
    prefs.setValue(QString::fromLatin1(kLastLoginMethodKey), PreferenceValue(stored));
    const auto parsed = readLastLoginMethod(&prefs);
    QCOMPARE(parsed.has_value(), present);
    if (present) QCOMPARE(int(*parsed), method);
    // Reads a second time: a text that did not parse must still give none. For rows with a value
    // this check holds trivially.
    QVERIFY(!readLastLoginMethod(&prefs) || present);
    // A key that was never written gives none, just like the stored empty text in the last row.
    MemoryPreferences empty;
    QVERIFY(!readLastLoginMethod(&empty));
  }

  // The holder reads the device's preferences afresh when invalidated and never fails: without a store
  // it is none.
  void lastLoginMethodHolder() {
    // Declared before the container, which is handed only a pointer to it, so the preferences are
    // destroyed after their user.
    MemoryPreferences prefs;
    prefs.setValue(QString::fromLatin1(kLastLoginMethodKey), PreferenceValue(QStringLiteral("sms")));
    state::StateContainer container({lastLoginMethodPreferencesProvider.overrideWithValue(&prefs)});
    QObject owner;
    container.watch(lastLoginMethodProvider, &owner);
    // Two layers of emptiness meet here: an empty valueOrNull means nothing has settled yet, while
    // a settled value may itself be nullopt, meaning no stored method. The wait covers the outer
    // layer only.
    QTRY_VERIFY(container.read(lastLoginMethodProvider).valueOrNull());
    QCOMPARE(*container.read(lastLoginMethodProvider).valueOrNull(), std::optional(LastLoginMethod::sms));
    prefs.setValue(QString::fromLatin1(kLastLoginMethodKey), PreferenceValue(QStringLiteral("password")));
    container.invalidate(lastLoginMethodProvider);
    // The macro evaluates this repeatedly while the reload runs, so the outer layer is checked
    // before it is dereferenced; a moment without a value counts as nullopt and the polling goes
    // on.
    QTRY_COMPARE(container.read(lastLoginMethodProvider).valueOrNull()
                     ? *container.read(lastLoginMethodProvider).valueOrNull()
                     : std::nullopt,
                 std::optional(LastLoginMethod::password));
    state::StateContainer bare;
    bare.watch(lastLoginMethodProvider, &owner);
    // Waits for a settled result first, as otherwise a holder still loading could be mistaken for
    // one that found none.
    QTRY_VERIFY(bare.read(lastLoginMethodProvider).valueOrNull());
    QVERIFY(!bare.read(lastLoginMethodProvider).hasError());
    QCOMPARE(*bare.read(lastLoginMethodProvider).valueOrNull(), std::optional<LastLoginMethod>());
  }

  void manifestoWaitEndsWhenDismissed() {
    auto& flag = app_state::FirstUseManifestoFlag::instance();
    // With the flag already hidden, the wait has to finish without any dismissal.
    QVERIFY(test::run(app_state::waitForManifestoDismissed(), 1000)->done);

    flag.setVisible(true);
    auto waiting = test::start(app_state::waitForManifestoDismissed());
    // Gives queued events a chance to run, so a wait that wrongly ends early is caught by the next
    // check.
    QCoreApplication::processEvents();
    QVERIFY(!waiting->done);
    // The zero timer fires only once the event loop runs again, inside waitDone, so the flag
    // changes while the task is truly suspended.
    QTimer::singleShot(0, &flag, [&flag] { flag.setVisible(false); });
    QVERIFY(test::waitDone(*waiting, 5000));
    QVERIFY(!app_state::isFirstUseManifestoVisible());
  }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "test_app_state.moc"
