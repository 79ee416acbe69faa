// The app-wide holders and the social first loads against the stand-in server.
#include <QtTest>

#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/app_state/first_use_manifesto_flag.h"
#include "frame/app_state/last_login_method.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/prefs/preferences.h"
#include "signed_in_world.h"

using namespace vorlen;
using namespace vorlen::app_state;
using test::SignedInWorld;

namespace {

template <class H>
auto valueOf(state::StateContainer& c, const H& h) {
  return test::runTask(awaitHolderValue(c, h));
}

template <class H>
std::exception_ptr failureOf(state::StateContainer& c, const H& h) {
  try {
    valueOf(c, h);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

AppNotification notification(qint64 id) {
  AppNotification n;
  n.id = id;
  n.recipientId = test::kMe;
  n.title = QStringLiteral("n%1").arg(id);
  return n;
}

FriendRequest friendRequest(qint64 id) {
  FriendRequest r;
  r.id = id;
  r.sendById = Uuid::generate();
  r.sendToId = test::kMe;
  r.message = QStringLiteral("hi %1").arg(id);
  return r;
}

SpectrumAccessRequest accessRequest(qint64 id) {
  SpectrumAccessRequest r;
  r.id = id;
  r.viewerId = Uuid::generate();
  r.authorId = test::kMe;
  r.spectrumProductId = id;
  return r;
}

}  // namespace

class TestAppState : public QObject {
  Q_OBJECT
 private slots:
  void adminStatusAndBalance() {
    SignedInWorld world;
    QVERIFY(!valueOf(*world.container, adminStatusProvider).isAdmin);
    const auto balance = valueOf(*world.container, authorBalanceProvider);
    QVERIFY(balance);
    QCOMPARE(balance->balance, 12345);
    const Json sent = parseJson(world.server.calls().back().rawBody.toStdString());
    QCOMPARE(sent, (Json{{"authorPointScale", 100}, {"method", "getAuthorBalance"}}));
  }

  void balanceIsNoneSignedOutWithoutACall() {
    SignedInWorld world(false);
    QVERIFY(!valueOf(*world.container, authorBalanceProvider));
    QCOMPARE(world.server.callCount(QStringLiteral("user"), QStringLiteral("getAuthorBalance")), 0);
  }

  void balanceFailureIsNone() {
    SignedInWorld world;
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
    QVERIFY(failureOf(*world.container, adminStatusProvider));
  }

  void seatGrantLoadsByKey() {
    SignedInWorld world;
    ViewerSpectrumAccess a;
    a.viewerId = test::kMe;
    a.spectrumProductId = 7;
    world.social().viewerAccesses = {a};
    QCOMPARE(valueOf(*world.container, seatGrantBankFixedLoadProvider({7, 1})).accesses.size(), size_t(1));
    QCOMPARE(valueOf(*world.container, seatGrantBankFixedLoadProvider({8, 1})).accesses.size(), size_t(0));
    QCOMPARE(valueOf(*world.container, seatGrantViewerFixedLoadProvider({test::kMe, 2})).accesses.size(),
             size_t(1));
    QCOMPARE(&seatGrantBankFixedLoadProvider({7, 1}), &seatGrantBankFixedLoadProvider({7, 1}));
  }

  void tabIndexesStart() {
    SignedInWorld world;
    QCOMPARE(world.container->read(signedHomePageIndexProvider), 1);
    QCOMPARE(world.container->read(authorClientTabIndexProvider), 0);
    world.container->notifier(signedHomePageIndexProvider).set(2);
    QCOMPARE(world.container->read(signedHomePageIndexProvider), 2);
  }

  void lastLoginMethod_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("method");
    QTest::newRow("wechat") << "wechat" << true << int(LastLoginMethod::wechat);
    QTest::newRow("password") << "password" << true << int(LastLoginMethod::password);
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
    QVERIFY(!readLastLoginMethod(&prefs) || present);
    MemoryPreferences empty;
    QVERIFY(!readLastLoginMethod(&empty));
  }

  // The holder reads the device's preferences afresh when invalidated and never fails: without a store
  // it is none.
  void lastLoginMethodHolder() {
    MemoryPreferences prefs;
    prefs.setValue(QString::fromLatin1(kLastLoginMethodKey), PreferenceValue(QStringLiteral("sms")));
    state::StateContainer container({lastLoginMethodPreferencesProvider.overrideWithValue(&prefs)});
    QObject owner;
    container.watch(lastLoginMethodProvider, &owner);
    QTRY_VERIFY(container.read(lastLoginMethodProvider).valueOrNull());
    QCOMPARE(*container.read(lastLoginMethodProvider).valueOrNull(), std::optional(LastLoginMethod::sms));
    prefs.setValue(QString::fromLatin1(kLastLoginMethodKey), PreferenceValue(QStringLiteral("password")));
    container.invalidate(lastLoginMethodProvider);
    QTRY_COMPARE(container.read(lastLoginMethodProvider).valueOrNull()
                     ? *container.read(lastLoginMethodProvider).valueOrNull()
                     : std::nullopt,
                 std::optional(LastLoginMethod::password));
    state::StateContainer bare;
    bare.watch(lastLoginMethodProvider, &owner);
    QTRY_VERIFY(bare.read(lastLoginMethodProvider).valueOrNull());
    QVERIFY(!bare.read(lastLoginMethodProvider).hasError());
    QCOMPARE(*bare.read(lastLoginMethodProvider).valueOrNull(), std::optional<LastLoginMethod>());
  }

  void notificationPages_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("hasMore");
    QTest::newRow("20") << 20 << true;
    QTest::newRow("19") << 19 << false;
  }
  void notificationPages() {
    QFETCH(int, count);
    QFETCH(bool, hasMore);
    SignedInWorld world;
    world.social().notifications.clear();
    for (int i = 0; i < count + 5; ++i) world.social().notifications.push_back(notification(i + 1));
    if (count == 19) world.social().notifications.resize(19);
    const auto page = valueOf(*world.container, notificationListProvider);
    QCOMPARE(int(page.size()), count);
    QCOMPARE(world.container->notifier(notificationListProvider).hasMore(), hasMore);
  }

  void signedOutSocialLoadsMakeNoCall() {
    SignedInWorld world(false);
    QVERIFY(valueOf(*world.container, notificationListProvider).empty());
    QVERIFY(!world.container->notifier(notificationListProvider).hasMore());
    QCOMPARE(valueOf(*world.container, unreadNotificationCountProvider), 0);
    QVERIFY(world.server.calls().empty());
  }

  void unreadCount() {
    SignedInWorld world;
    world.social().unreadCount = 4;
    QCOMPARE(valueOf(*world.container, unreadNotificationCountProvider), 4);
  }

  void accessRequestsFallBack() {
    SignedInWorld world;
    world.social().failing.insert(QStringLiteral("spectrumAccess.getPendingAccessRequests"));
    world.social().myAccessRequests = {accessRequest(5)};
    const RequestState s = valueOf(*world.container, requestProvider);
    QCOMPARE(s.accessRequests.size(), size_t(1));
    QCOMPARE(s.accessRequests[0].id, std::optional<qint64>(5));
    QCOMPARE(s.friendRequests.size(), size_t(1));
    world.social().failing.insert(QStringLiteral("spectrumAccess.getMyAccessRequests"));
    world.container->invalidate(requestProvider);
    QVERIFY(valueOf(*world.container, requestProvider).accessRequests.empty());
  }

  void friendRequestFailureFailsTheLoad() {
    SignedInWorld world;
    world.social().failing.insert(QStringLiteral("socialize.findMyFriendRequests"));
    QVERIFY(failureOf(*world.container, requestProvider));
    QVERIFY(!world.container->notifier(requestProvider).loading());
    SignedInWorld signedOut(false);
    QVERIFY(failureOf(*signedOut.container, requestProvider));
  }

  void eventDuringLoadIsKept() {
    SignedInWorld world;
    // The friend requests answer late, so the live event arrives while the load waits.
    world.server.onRaw(QStringLiteral("socialize"), QStringLiteral("findMyFriendRequests"),
                       [](const standin::Call&) {
                         Json list = Json::array();
                         list.push_back(friendRequest(1).toJson());
                         return standin::Response{.status = 200, .body = dumpJson(list), .delayMs = 400};
                       });
    QObject owner;
    world.container->watch(eventStreamProvider, &owner);
    QTRY_VERIFY_WITH_TIMEOUT(
        world.streams.openStream(QStringLiteral("socialize"), QStringLiteral("subscribe")), 5000);
    const Uuid cid = world.streams.openStream(QStringLiteral("socialize"), QStringLiteral("subscribe"))->cid;
    world.container->watch(requestProvider, &owner);
    QVERIFY(world.container->notifier(requestProvider).loading());
    ContactEvent event;
    event.userId = test::kMe;
    event.friendRequest = friendRequest(2);
    QVERIFY(world.streams.pushItem(cid, Protocol::box(event)));
    QTRY_VERIFY_WITH_TIMEOUT(world.container->read(eventStreamProvider).valueOrNull(), 5000);
    QVERIFY(world.container->notifier(requestProvider).loading());
    const RequestState s = valueOf(*world.container, requestProvider);
    QCOMPARE(s.friendRequests.size(), size_t(2));
    QCOMPARE(s.friendRequests[0].id, std::optional<qint64>(2));
  }

  void manifestoWaitEndsWhenDismissed() {
    auto& flag = app_state::FirstUseManifestoFlag::instance();
    QVERIFY(test::run(app_state::waitForManifestoDismissed(), 1000)->done);

    flag.setVisible(true);
    auto waiting = test::start(app_state::waitForManifestoDismissed());
    QCoreApplication::processEvents();
    QVERIFY(!waiting->done);
    QTimer::singleShot(0, &flag, [&flag] { flag.setVisible(false); });
    QVERIFY(test::waitDone(*waiting, 5000));
    QVERIFY(!app_state::isFirstUseManifestoVisible());
  }

  void contacts() {
    SignedInWorld world;
    const SocializesState s = valueOf(*world.container, socializesProvider);
    QVERIFY(s.contactInited);
    QCOMPARE(s.contacts.size(), size_t(1));
  }
};

QTEST_GUILESS_MAIN(TestAppState)
#include "test_app_state.moc"
