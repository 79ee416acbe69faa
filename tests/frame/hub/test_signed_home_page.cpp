// The home hub against the stand-in: tabs, the unread dot, live notices and the notice memory, the
// arrivals that ask for the first-use manifesto, the authorTab link, the role switch in the tab headers
// and the navigation bar giving way to the keyboard.
#include <QToolButton>
#include <QtTest>

#include "../app_state/signed_in_world.h"
#include "frame/app_state/is_author.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/hub/friend_request_notices.h"
#include "frame/hub/home_location.h"
#include "frame/hub/home_tab_pages.h"
#include "frame/hub/role_switch.h"
#include "frame/hub/signed_home_page.h"
#include "frame/router/router.h"
#include "frame/views/main_app.h"
#include "social/feedback_holders.h"
#include "stand_in_feedback.h"

using namespace vorlen;
using namespace vorlen::hub;
using test::SignedInWorld;

namespace {

using UserState = state::AsyncValue<std::optional<User>>;

// The user record as a test sets it.
class UserFeed : public state::Notifier<UserState> {
 public:
  // Starts in loading, so a page built on this feed has no user until the test calls one of the
  // setters.
  UserState build(state::Ref) override { return UserState::loading(); }
  void setUser(std::optional<User> user) { setState(UserState::data(std::move(user))); }
  void setLoading() { setState(UserState::loading()); }
  // A reload that keeps the user it had (a token refresh).
  void setReloading() { setState(UserState::loading().withPrevious(state())); }
};
// Kept alive, so that a user set before any page watches the feed is still there when the page is
// built.
const state::NotifierHolder<UserFeed> userFeedHolder(QStringLiteral("userFeedHolder"),
                                                     state::Life::keepAlive);

// Connects a container to the world's server but takes the user record from the feed: the override
// watches the feed, so each setter call reaches the page as a new record. It holds plain pointers
// into the world, which must therefore outlive the container.
std::unique_ptr<state::StateContainer> containerWithFeed(SignedInWorld& world) {
  return std::make_unique<state::StateContainer>(
      std::vector<state::Override>{app_state::serverAccessProvider.overrideWithValue(
                                       {world.client.get(), &world.session, world.streamClient.get()}),
                                   app_state::userRecordSourceProvider.overrideWith(
                                       [](state::Ref ref) { return ref.watch(userFeedHolder); })});
}

User userWithId(const QString& id, bool author = true) {
  User u;
  u.id = Uuid::fromText(id);
  u.authUserId = *u.id;
  // One id serves for all roles. Without the author id the user is a reader only, which decides
  // whether the hub offers the role switch.
  if (author) u.authorId = *u.id;
  u.viewerId = *u.id;
  return u;
}

// Lets the work queued after the current pass of the event loop run.
void settle() {
  // Several passes, because work done in one pass may queue more for the next. This does not wait
  // for server answers or timers that are not yet due; tests that depend on those use QTRY checks.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A router whose "/" is the hub built with the services.
struct HubRouter {
  // A view that takes the router (MainApp) deletes it.
  QPointer<router::Router> owned;
  // Declared after `owned`, and the order matters: members are initialized in declaration order,
  // and this reference is taken from the pointer.
  router::Router& router;
  HubRouter(state::StateContainer& container, std::function<hub::HomeServices()> services, QString initial)
      : owned(new router::Router(config(container, std::move(services), std::move(initial)))),
        router(*owned) {}
  ~HubRouter() {
    // The router is deleted here only if nobody took it. A deleted router leaves the QPointer
    // null, and one with a parent is left to that parent, so it is not deleted twice.
    if (owned && !owned->parent()) delete owned.data();
  }
  static router::RouterConfig config(state::StateContainer& container,
                                     std::function<hub::HomeServices()> services, QString initial) {
    router::RouterConfig c;
    state::StateContainer* sc = &container;
    // The one route builds the hub each time it is opened and asks for the services at that
    // moment. The lambda keeps its own copy of the services function, but only a pointer to the
    // container.
    c.routes = {router::Route::page(QStringLiteral("home"), QStringLiteral("/"),
                                    [sc, services](const router::RouterState&) -> QWidget* {
                                      return new SignedHomePage(*sc, services());
                                    })};
    c.initialLocation = std::move(initial);
    return c;
  }
  // Gives null if no page is open yet, so the tests check the result after start() before they use
  // it.
  SignedHomePage* page() const { return qobject_cast<SignedHomePage*>(router.currentPage()); }
};

// Takes the place of the hub's dialogs and notices and keeps what was passed to them, in call
// order, so the tests can check texts, ids and counts without any window opening.
struct Recorder {
  std::vector<Notice> notices;
  int manifestos = 0;
  QStringList manifestoIds;
  std::vector<qint64> moderationOpened;
  QStringList feedbackCases;
  HomeServices services() {
    HomeServices s;
    s.showNotice = [this](QWidget*, const Notice& n) { notices.push_back(n); };
    s.showFirstUseManifesto = [this](QWidget*, const User& u) {
      ++manifestos;
      // The first character is enough, because the users in the manifesto test have ids that begin
      // with their letter repeated: "aaaaaaaa-…" is recorded as "a".
      manifestoIds << (u.id ? u.id->text().left(1) : QStringLiteral("?"));
    };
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
  // The notice text names the sender, so the request needs a sender with a profile and a full
  // name. The liveNotices test expects that name in the description.
  User sender;
  sender.authUserId = test::kMe;
  AuthUserProfile profile;
  profile.authUserId = test::kMe;
  profile.fullName = QStringLiteral("林老师");
  sender.userProfile = profile;
  r.sendBy = sender;
  return r;
}

// A change of the feedback case a1b2c3d4-…, its id written in capitals.
ContactEvent feedbackEvent() {
  ContactEvent event;
  event.userId = test::kMe;
  FeedbackRealtimeEvent fe;
  // The capitals are deliberate: the hub must pass the id on in small letters, or it would not
  // match the key under which the case is watched.
  fe.caseId = Uuid::fromText(u"A1B2C3D4-0000-4000-8000-000000000001");
  event.feedbackEvent = fe;
  return event;
}

// Call this after the page has been built, since it waits for a subscription and does not open one
// itself. The returned id is what the tests push their events to.
Uuid openSocializeStream(SignedInWorld& world) {
  const auto open = [&] {
    return world.streams.openStream(QStringLiteral("socialize"), QStringLiteral("subscribe"));
  };
  // qFatal ends the whole run. QVERIFY cannot be used here, because on failure it returns without
  // a value and this function has to return one.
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
    for (auto& n : world.social().notifications) n.read = true;
    for (int i = 0; i < unread; ++i) world.social().notifications[size_t(i)].read = false;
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
      // With nothing unread, the check above passes even before the count has arrived, because the
      // dot starts hidden. Waiting for the loaded count makes the second look meaningful.
      QTRY_VERIFY_WITH_TIMEOUT(
          world.container->read(app_state::unreadNotificationCountProvider).valueOrNull(), 5000);
      QVERIFY(!page.unreadDotShown());
    }
    page.tabButton(2)->click();
    QCOMPARE(page.currentTab(), 2);
    // The chosen tab is kept in a shared holder as well as on the page, so other parts can read it
    // or set it, as the authorTab test does.
    QCOMPARE(world.container->read(app_state::signedHomePageIndexProvider), 2);
    QCOMPARE(rec.manifestos, 1);  // the user who was there when the page was built
  }

  // A reload of the same user keeps the tabs; only a first load without a user shows the indicator.
  void reloadKeepsTheTabsOnScreen() {
    SignedInWorld world;
    auto container = containerWithFeed(world);
    auto& feed = container->notifier(userFeedHolder);
    Recorder rec;
    SignedHomePage page(*container, rec.services());
    settle();
    QVERIFY(!page.showsTabs());  // nothing loaded yet
    // No settle follows: the page reacts to the new record within the setter call, and the tabs
    // can be checked at once.
    feed.setUser(userWithId(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001")));
    QVERIFY(page.showsTabs());
    page.tabButton(0)->click();
    feed.setReloading();
    // The reload state carries the previous user along, which is what keeps the tabs. Tab 0 was
    // picked because the hub starts on tab 1, so a rebuilt page would give itself away.
    QVERIFY(page.showsTabs());
    QCOMPARE(page.currentTab(), 0);
    feed.setUser(userWithId(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001")));
    QVERIFY(page.showsTabs());
  }

  void userWithoutRoleWaits() {
    SignedInWorld world;
    // Signed in, but with neither an author id nor a viewer id. Being signed in is not enough for
    // the tabs; the hub waits for a role.
    User bare;
    bare.id = test::kMe;
    bare.authUserId = test::kMe;
    world.makeContainer(bare);
    SignedHomePage page(*world.container, Recorder().services());
    QVERIFY(!page.showsTabs());
  }

  // Without a recorder the hub itself reloads what watches the user's feedback.
  void feedbackEventReloadsTheWatchedFeedbackHolders() {
    SignedInWorld world;
    FeedbackCase mine;
    mine.id = Uuid::fromText(u"a1b2c3d4-0000-4000-8000-000000000001");
    mine.submitterId = test::kMe;
    mine.title = QStringLiteral("导出失败");
    standin::feedbackDataOf(world.server).cases = {mine};
    QObject watcher;
    world.container->watch(social::myFeedbackCasesProvider, &watcher);
    // Each case has its own detail holder, found by key. The event brings the id in capitals, so
    // this test also shows that both spellings lead to the same holder.
    const QString key = social::normalizeKey(mine.id->text());
    world.container->watch(social::feedbackCaseDetailProvider(key), &watcher);
    const auto calls = [&](const char* method) {
      return world.server.callCount(QStringLiteral("feedback"), QString::fromLatin1(method));
    };
    // Waits until both first loads are counted and the detail has arrived. A later second call to
    // each method can then be put down to the event.
    QTRY_COMPARE_WITH_TIMEOUT(calls("getMyCases"), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(calls("getCaseDetail"), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(world.container->read(social::feedbackCaseDetailProvider(key)).valueOrNull(),
                             5000);
    QCOMPARE(world.container->read(social::feedbackCaseDetailProvider(key)).valueOrNull()->feedbackCase.title,
             mine.title);

    HomeServices services;
    // Sets only the notice service. refreshFeedbackCase is left empty on purpose, so that the
    // hub's own reload runs.
    services.showNotice = [](QWidget*, const Notice&) {};
    SignedHomePage page(*world.container, services);
    const Uuid cid = openSocializeStream(world);
    QVERIFY(world.streams.pushItem(cid, Protocol::box(feedbackEvent())));
    QTRY_COMPARE_WITH_TIMEOUT(calls("getMyCases"), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(calls("getCaseDetail"), 2, 5000);
  }

  void liveNotices() {
    SignedInWorld world;
    Recorder rec;
    SignedHomePage page(*world.container, rec.services());
    const Uuid cid = openSocializeStream(world);
    ContactEvent friendEvent;
    friendEvent.userId = test::kMe;
    // The notice memory is reached through free functions and is not tied to a page, so an id used
    // in another test could already be known. 9001 lies outside the range 1 to 201 of the memory
    // test.
    friendEvent.friendRequest = request(9001);
    QVERIFY(world.streams.pushItem(cid, Protocol::box(friendEvent)));
    // The same request arrives twice but gives one notice, since its key is remembered after the
    // first.
    QVERIFY(world.streams.pushItem(cid, Protocol::box(friendEvent)));
    ContactEvent passed;
    passed.userId = test::kMe;
    passed.moderationResult = ModerationNotification{.spectrumProductId = 4,
                                                     .spectrumName = QStringLiteral("力学"),
                                                     .moderationStatus = ModerationStatus::passed};
    QVERIFY(world.streams.pushItem(cid, Protocol::box(passed)));
    // A copy that differs only in status. A suspicious pass is told to the user as not passed,
    // with an action for the details, while a clear pass has no action.
    ContactEvent suspicious = passed;
    suspicious.moderationResult->moderationStatus = ModerationStatus::suspiciousPass;
    QVERIFY(world.streams.pushItem(cid, Protocol::box(suspicious)));
    // Pushed last on purpose. Once this event has been handled, the ones before it have been too,
    // so the notices can be counted below without waiting. Five events give three notices: friend,
    // passed, not passed.
    QVERIFY(world.streams.pushItem(cid, Protocol::box(feedbackEvent())));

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
    // Runs the action as a tap on the notice would. It must open the status of product 4, the one
    // named in the event.
    rec.notices[2].action();
    QCOMPARE(rec.moderationOpened, std::vector<qint64>{4});
  }

  // The user there at the build arrives first ("a"); then each frame sets the users listed, in one pass
  // of the event loop: an id, "a'" for the same user refreshed, "~" loading, "-" signed out.
  void manifestoOnArrival_data() {
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("first sight") << QStringList{} << QStringList{"a"};
    QTest::newRow("same user refreshed") << QStringList{"a'"} << QStringList{"a"};
    QTest::newRow("refreshed through loading") << QStringList{"~", "a'"} << QStringList{"a"};
    QTest::newRow("account switch") << QStringList{"b"} << QStringList{"a", "b"};
    // Users set within one frame are not asked one by one: only the one present when the queued
    // work runs counts, so b is passed over and c is asked.
    QTest::newRow("two arrivals in one frame") << QStringList{"b,c"} << QStringList{"a", "c"};
    // b has come and gone before the queued work runs, and a was asked already, so there is no
    // second call. With a frame between them, as in the next row, both changes count.
    QTest::newRow("back and forth in one frame") << QStringList{"b,a"} << QStringList{"a"};
    QTest::newRow("switch and back") << QStringList{"b", "a"} << QStringList{"a", "b", "a"};
    // Signing out makes the hub forget whom it asked, so the same user is asked again. Passing
    // through loading does not, as the "~" row shows.
    QTest::newRow("signed out, then back") << QStringList{"-", "a"} << QStringList{"a", "a"};
  }
  void manifestoOnArrival() {
    QFETCH(QStringList, frames);
    QFETCH(QStringList, calls);
    SignedInWorld world;
    auto container = containerWithFeed(world);
    auto& feed = container->notifier(userFeedHolder);
    const auto user = [](const QString& name) {
      User u = userWithId(name.left(1).repeated(8) + QStringLiteral("-0000-4000-8000-000000000001"));
      // Makes the refreshed record differ from the first while the id stays the same, so the test
      // shows that the id decides and not the whole record.
      if (name.endsWith('\'')) u.signature = QStringLiteral("refreshed");
      return u;
    };
    feed.setUser(user(QStringLiteral("a")));
    Recorder rec;
    SignedHomePage page(*container, rec.services());
    // Lets the first user's arrival finish as a frame of its own. Otherwise it would fall together
    // with the first frame of the row, and "a" could be missing from the calls.
    settle();
    for (const QString& frame : frames) {
      for (const QString& step : frame.split(',')) {
        if (step == "~") {
          feed.setLoading();
        } else if (step == "-") {
          feed.setUser(std::nullopt);
        } else {
          feed.setUser(user(step));
        }
      }
      // Settles once per frame, not after each step, so that steps joined by a comma meet in the
      // same pass.
      settle();
    }
    QCOMPARE(rec.manifestoIds, calls);
  }

  void aFailingManifestoIsReportedAndTheNextArrivalStillAsks() {
    SignedInWorld world;
    auto container = containerWithFeed(world);
    auto& feed = container->notifier(userFeedHolder);
    feed.setUser(userWithId(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001")));
    int calls = 0;
    HomeServices services = Recorder().services();
    services.showFirstUseManifesto = [&](QWidget*, const User&) {
      ++calls;
      throw std::runtime_error("dialog broke");
    };
    QTest::ignoreMessage(
        QtDebugMsg,
        QRegularExpression(R"(^\[SignedHomePage\.showFirstUseManifesto\] \[AppError\].*dialog broke)"));
    SignedHomePage page(*container, services);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 2000);
    QVERIFY(page.showsTabs());
    // Each ignoreMessage covers one message, so the second failure needs its own, set before the
    // user changes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(R"(showFirstUseManifesto.*dialog broke)"));
    feed.setUser(userWithId(QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001")));
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 2000);
  }

  void authorTabLinkOpensThePublishedSpectraOnce() {
    SignedInWorld world;
    // Starts on another tab and on the reader side, so the test can see that the link changes
    // both.
    world.container->notifier(app_state::signedHomePageIndexProvider).set(0);
    world.container->notifier(app_state::isAuthorProvider).set(false);
    Recorder rec;
    HubRouter hub(
        *world.container, [&] { return rec.services(); }, QStringLiteral("/?authorTab=published"));
    hub.router.view()->show();
    hub.router.start();
    QVERIFY(hub.page());
    QTRY_COMPARE_WITH_TIMEOUT(hub.page()->currentTab(), 1, 2000);
    QVERIFY(world.container->read(app_state::isAuthorProvider));
    auto* spectra = hub.page()->findChild<SpectraTabPlaceholder*>();
    QVERIFY(spectra);
    QTRY_COMPARE_WITH_TIMEOUT(spectra->contentText(), QStringLiteral("已发布的题谱"), 2000);
    // Carried out once for this location: the user's own choice sticks.
    hub.page()->tabButton(0)->click();
    settle();
    QCOMPARE(hub.page()->currentTab(), 0);
    // Back to the spectra tab, so that its role switch is on screen for the click.
    hub.page()->tabButton(1)->click();
    // Choosing the reader side drops the parameter.
    RoleSwitch* roleSwitch = spectra->header()->roleSwitch();
    QVERIFY(roleSwitch);
    QTest::mouseClick(roleSwitch, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(hub.router.currentLocation(), QStringLiteral("/"), 2000);
    settle();
    QVERIFY(!world.container->read(app_state::isAuthorProvider));
    QCOMPARE(hub.page()->findChild<SpectraTabPlaceholder*>()->contentText(), QStringLiteral("我的题谱"));
  }

  void locationHelpers_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("without");
    QTest::newRow("plain") << "/" << false << "/";
    QTest::newRow("published") << "/?authorTab=published" << true << "/";
    // Only the value "published" counts. A different value opens nothing, and the location is left
    // as it is, parameter included.
    QTest::newRow("other value") << "/?authorTab=drafts" << false << "/?authorTab=drafts";
    // The other parameters keep their order and their spelling: "x+y" must not come back with the
    // plus sign decoded or written in another way.
    QTest::newRow("with others") << "/?a=1&authorTab=published&b=x+y" << true << "/?a=1&b=x+y";
  }
  void locationHelpers() {
    QFETCH(QString, location);
    QFETCH(bool, opens);
    QFETCH(QString, without);
    QCOMPARE(opensPublishedSpectra(location), opens);
    QCOMPARE(withoutPublishedAuthorTab(location), without);
  }

  void roleSwitchOnlyForAuthors_data() {
    QTest::addColumn<bool>("author");
    QTest::newRow("author") << true;
    QTest::newRow("reader only") << false;
  }
  void roleSwitchOnlyForAuthors() {
    QFETCH(bool, author);
    SignedInWorld world;
    world.makeContainer(userWithId(test::kMe.text(), author));
    SignedHomePage page(*world.container, Recorder().services());
    const auto headers = page.findChildren<RoleTabHeader*>();
    // Only the data and spectra tabs have a header with a role; the messages tab has none, so
    // three tabs give two headers.
    QCOMPARE(headers.size(), qsizetype(2));  // data and spectra
    for (RoleTabHeader* header : headers) {
      QCOMPARE(header->roleSwitch() != nullptr, author);
      if (author) QVERIFY(header->roleSwitch()->value());
    }
    // The reader's row ends here, because without a switch there is nothing to click.
    if (!author) return;
    // Clicks just one of the two switches. The choice goes to the shared holder, and the loop
    // below checks that the untouched header follows it too.
    QTest::mouseClick(headers[0]->roleSwitch(), Qt::LeftButton);
    QVERIFY(!world.container->read(app_state::isAuthorProvider));
    // Both headers follow the holder.
    for (RoleTabHeader* header : headers) QVERIFY(!header->roleSwitch()->value());
    QCOMPARE(page.findChild<SpectraTabPlaceholder*>()->contentText(), QStringLiteral("我的题谱"));
  }

  void navigationBarGivesWayToTheKeyboard() {
    SignedInWorld world;
    int inset = 0;
    HubRouter hub(
        *world.container,
        [&] {
          HomeServices s = Recorder().services();
          // Captures the variable by reference, so the test can raise and lower the keyboard later
          // by changing the number.
          s.bottomInset = [&inset](const QWidget*) { return inset; };
          return s;
        },
        QStringLiteral("/"));
    auto* router = &hub.router;
    // The app takes over the router and is declared after the hub, so it is destroyed first and
    // deletes the router. HubRouter then finds its pointer null and leaves it alone.
    views::MainApp app(world.container.get(), router);
    app.show();
    router->start();
    SignedHomePage* page = hub.page();
    QVERIFY(page);
    page->tabButton(2)->click();
    QVERIFY(page->navigationBarShown());
    inset = 300;
    // Changing the number alone tells nobody. The notification makes the page ask for the inset
    // again, and the bar is checked right after it.
    app.contentScope()->notifyListeners();
    QVERIFY(!page->navigationBarShown());
    inset = 0;
    app.contentScope()->notifyListeners();
    QVERIFY(page->navigationBarShown());
    // Hiding the bar must not lose the chosen tab. Tab 2 was picked because it is not the one the
    // hub starts on.
    QCOMPARE(page->currentTab(), 2);
  }

  // Tapping the tab already open keeps it the highlighted one.
  void tappingTheOpenTabKeepsItHighlighted() {
    SignedInWorld world;
    Recorder rec;
    HubRouter hub(
        *world.container, [&] { return rec.services(); }, QStringLiteral("/"));
    auto* router = &hub.router;
    views::MainApp app(world.container.get(), router);
    app.show();
    router->start();
    SignedHomePage* page = hub.page();
    QVERIFY(page);
    // The repeated numbers are the point: a checkable button on its own would switch off at the
    // second click, leaving no tab highlighted. All three buttons are checked after each tap.
    for (const int tab : {2, 2, 0, 0, 0}) {
      page->tabButton(tab)->click();
      settle();
      QCOMPARE(page->currentTab(), tab);
      for (int i = 0; i < 3; ++i) QCOMPARE(page->tabButton(i)->isChecked(), i == tab);
    }
  }

  void noticeMemoryForgetsTheOldest() {
    const QString first = friendRequestNoticeKey(request(1));
    QCOMPARE(first, QStringLiteral("id:1"));
    QVERIFY(rememberFriendRequestNotice(first));
    QVERIFY(!rememberFriendRequestNotice(first));
    // Adds 200 more keys, ids 2 to 201, and each must be new. Together with id 1 that makes 201,
    // which is more than the memory keeps, so the oldest is dropped and id 1 counts as new again
    // below.
    for (int i = 2; i <= 201; ++i) QVERIFY(rememberFriendRequestNotice(friendRequestNoticeKey(request(i))));
    QVERIFY(rememberFriendRequestNotice(first));
    // Without an id the key is built from the content: it starts with a user id and ends with the
    // message, with bars between the parts.
    const QString fallback = friendRequestNoticeKey(request(std::nullopt, QStringLiteral("m")));
    QVERIFY(fallback.startsWith(QStringLiteral("fallback:") + test::kMe.text() + QStringLiteral("|")));
    QVERIFY(fallback.endsWith(QStringLiteral("|m")));
  }
};

// The pages are widgets, so the full application is needed here as well.
QTEST_MAIN(TestSignedHomePage)
#include "test_signed_home_page.moc"
