// The home hub against the stand-in: tabs, the unread dot, live notices and the notice memory.
#include <QToolButton>
#include <QtTest>

#include "../app_state/signed_in_world.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/hub/friend_request_notices.h"
#include "frame/hub/signed_home_page.h"

using namespace vorlen;
using namespace vorlen::hub;
using test::SignedInWorld;

namespace {

struct Recorder {
  std::vector<Notice> notices;
  int manifestos = 0;
  std::vector<qint64> moderationOpened;
  QStringList feedbackCases;
  HomeServices services() {
    HomeServices s;
    s.showNotice = [this](QWidget*, const Notice& n) { notices.push_back(n); };
    s.showFirstUseManifesto = [this](QWidget*, const User&) { ++manifestos; };
    s.showModerationStatus = [this](QWidget*, qint64 id) { moderationOpened.push_back(id); };
    s.refreshFeedbackCase = [this](const QString& id) { feedbackCases << id; };
    return s;
  }
};

FriendRequest request(std::optional<qint64> id, const QString& message = QStringLiteral("hi")) {
  FriendRequest r;
  r.id = id;
  r.sendById = test::kMe;
  r.sendToId = test::kMe;
  r.message = message;
  User sender;
  sender.authUserId = test::kMe;
  AuthUserProfile profile;
  profile.authUserId = test::kMe;
  profile.fullName = QStringLiteral("林老师");
  sender.userProfile = profile;
  r.sendBy = sender;
  return r;
}

Uuid openSocializeStream(SignedInWorld& world) {
  const auto open = [&] {
    return world.streams.openStream(QStringLiteral("socialize"), QStringLiteral("subscribe"));
  };
  if (!QTest::qWaitFor([&] { return open().has_value(); }, 5000)) qFatal("no socialize stream");
  return open()->cid;
}

}  // namespace

class TestSignedHomePage : public QObject {
  Q_OBJECT
 private slots:
  void tabsAndUnreadDot_data() {
    QTest::addColumn<int>("unread");
    QTest::newRow("none") << 0;
    QTest::newRow("some") << 3;
  }
  void tabsAndUnreadDot() {
    QFETCH(int, unread);
    SignedInWorld world;
    world.social().unreadCount = unread;
    Recorder rec;
    SignedHomePage page(*world.container, rec.services());
    QVERIFY(page.showsTabs());
    QCOMPARE(page.currentTab(), 1);
    QCOMPARE(page.tabButton(0)->text(), QStringLiteral("数据界面"));
    QCOMPARE(page.tabButton(2)->toolTip(),
             QStringLiteral("查看消息和联系人，管理好友请求、访问申请与读者访问。"));
    QVERIFY(!page.unreadDotShown());  // not loaded yet
    QTRY_COMPARE_WITH_TIMEOUT(page.unreadDotShown(), unread > 0, 5000);
    if (unread == 0) {
      QTRY_VERIFY_WITH_TIMEOUT(
          world.container->read(app_state::unreadNotificationCountProvider).valueOrNull(), 5000);
      QVERIFY(!page.unreadDotShown());
    }
    page.tabButton(2)->click();
    QCOMPARE(page.currentTab(), 2);
    QCOMPARE(world.container->read(app_state::signedHomePageIndexProvider), 2);
    QCOMPARE(rec.manifestos, 0);  // only a user who arrives while the page is shown
  }

  void userWithoutRoleWaits() {
    SignedInWorld world;
    User bare;
    bare.id = test::kMe;
    bare.authUserId = test::kMe;
    world.makeContainer(bare);
    SignedHomePage page(*world.container, Recorder().services());
    QVERIFY(!page.showsTabs());
  }

  void liveNotices() {
    SignedInWorld world;
    Recorder rec;
    SignedHomePage page(*world.container, rec.services());
    const Uuid cid = openSocializeStream(world);
    ContactEvent friendEvent;
    friendEvent.userId = test::kMe;
    friendEvent.friendRequest = request(9001);
    QVERIFY(world.streams.pushItem(cid, Protocol::box(friendEvent)));
    QVERIFY(world.streams.pushItem(cid, Protocol::box(friendEvent)));
    ContactEvent passed;
    passed.userId = test::kMe;
    passed.moderationResult = ModerationNotification{.spectrumProductId = 4,
                                                     .spectrumName = QStringLiteral("力学"),
                                                     .moderationStatus = ModerationStatus::passed};
    QVERIFY(world.streams.pushItem(cid, Protocol::box(passed)));
    ContactEvent suspicious = passed;
    suspicious.moderationResult->moderationStatus = ModerationStatus::suspiciousPass;
    QVERIFY(world.streams.pushItem(cid, Protocol::box(suspicious)));
    ContactEvent feedback;
    feedback.userId = test::kMe;
    FeedbackRealtimeEvent fe;
    fe.caseId = Uuid::fromText(u"A1B2C3D4-0000-4000-8000-000000000001");
    feedback.feedbackEvent = fe;
    QVERIFY(world.streams.pushItem(cid, Protocol::box(feedback)));

    QTRY_COMPARE_WITH_TIMEOUT(rec.feedbackCases.size(), 1, 5000);
    QCOMPARE(rec.feedbackCases[0], QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001"));
    QCOMPARE(rec.notices.size(), size_t(3));
    QCOMPARE(rec.notices[0].title, QStringLiteral("新的好友"));
    QCOMPARE(rec.notices[0].description, QStringLiteral("您收到了来自 林老师 的好友请求"));
    QCOMPARE(rec.notices[0].actionLabel, QStringLiteral("点击查看"));
    QCOMPARE(rec.notices[1].title, QStringLiteral("审核通过"));
    QCOMPARE(rec.notices[1].description, QStringLiteral("题谱「力学」已通过内容审核"));
    QVERIFY(rec.notices[1].actionLabel.isEmpty());
    QCOMPARE(rec.notices[2].title, QStringLiteral("审核未通过"));
    QCOMPARE(rec.notices[2].description, QStringLiteral("题谱「力学」内容审核未通过"));
    QCOMPARE(rec.notices[2].actionLabel, QStringLiteral("查看详情"));
    rec.notices[2].action();
    QCOMPARE(rec.moderationOpened, std::vector<qint64>{4});
  }

  void noticeMemoryForgetsTheOldest() {
    const QString first = friendRequestNoticeKey(request(1));
    QCOMPARE(first, QStringLiteral("id:1"));
    QVERIFY(rememberFriendRequestNotice(first));
    QVERIFY(!rememberFriendRequestNotice(first));
    for (int i = 2; i <= 201; ++i) QVERIFY(rememberFriendRequestNotice(friendRequestNoticeKey(request(i))));
    QVERIFY(rememberFriendRequestNotice(first));
    const QString fallback = friendRequestNoticeKey(request(std::nullopt, QStringLiteral("m")));
    QVERIFY(fallback.startsWith(QStringLiteral("fallback:") + test::kMe.text() + QStringLiteral("|")));
    QVERIFY(fallback.endsWith(QStringLiteral("|m")));
  }
};

QTEST_MAIN(TestSignedHomePage)
#include "test_signed_home_page.moc"
