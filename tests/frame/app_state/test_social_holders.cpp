// The inbox and request holders against the stand-in: pages and their end, paging one at a time and
// the refresh that wins over it, optimistic read marks with their rollback, the request state's merge of
// live events (also during its load), accepting a friend request once, and the signed-out empty values.
#include <QtTest>
#include <memory>
#include <optional>

#include "await_task.h"
#include "frame/app_state/await_holder.h"
#include "frame/app_state/social_holders.h"
#include "frame/helpers/app_log.h"
#include "holder_checks.h"
#include "signed_in_world.h"

using namespace vorlen;
using namespace vorlen::app_state;
using test::failureOf;
using test::LogLines;
using test::SignedInWorld;
using test::valueOf;

namespace {

// Gives every notification the same recipient and creation time, so the tests can tell them apart
// only by id, title and read flag. The title follows the id: id 7 is titled "n7".
AppNotification notification(qint64 id, bool read = false) {
  AppNotification n;
  n.id = id;
  n.recipientId = test::kMe;
  n.title = QStringLiteral("n%1").arg(id);
  n.read = read;
  n.createdAt = Timestamp::parseIso(u"2026-11-01T08:00:00Z");
  return n;
}

// Numbers the list from 1 and leaves the first `unread` entries unread: notifications(3, 2) gives
// ids 1 and 2 unread and id 3 read. With the default of 0 all entries are read. Position and id
// differ by one, so at(0) is id 1.
std::vector<AppNotification> notifications(int count, int unread = 0) {
  std::vector<AppNotification> out;
  for (int i = 0; i < count; ++i) out.push_back(notification(i + 1, i >= unread));
  return out;
}

// Takes an optional id because requests without one are matched by their content. Sender,
// recipient and time are fixed, so two requests built without an id differ only if their messages
// do.
FriendRequest friendRequest(std::optional<qint64> id, const QString& message = QStringLiteral("hi")) {
  FriendRequest r;
  r.id = id;
  r.sendById = Uuid::fromText(u"11111111-1111-4111-8111-111111111111");
  r.sendToId = test::kMe;
  r.message = message;
  r.foundTime = Timestamp::parseIso(u"2026-11-01T08:00:00Z");
  return r;
}

// Uses the id as the product id too, but draws a new viewer on each call. Two requests built with
// the same id therefore have different viewers, and the merge cases below pass only if requests
// are matched without regard to the viewer.
SpectrumAccessRequest accessRequest(qint64 id, AccessRequestStatus status = AccessRequestStatus::pending) {
  SpectrumAccessRequest r;
  r.id = id;
  r.viewerId = Uuid::generate();
  r.authorId = test::kMe;
  r.spectrumProductId = id;
  r.status = status;
  return r;
}

// A missing id becomes -1 instead of being skipped, so positions in the result match positions in
// the list.
std::vector<qint64> ids(const std::vector<AppNotification>& list) {
  std::vector<qint64> out;
  for (const auto& n : list) out.push_back(n.id.value_or(-1));
  return out;
}

// Counts the loads that a test's own set-up causes as well. A first page followed by one loadMore
// counts 2, so a test either expects the whole total or takes the count beforehand and compares
// the difference.
int calls(SignedInWorld& world, const char* endpoint, const char* method) {
  return world.server.callCount(QString::fromLatin1(endpoint), QString::fromLatin1(method));
}

}  // namespace

// QTest::addColumn and QFETCH pass values through the meta-type system, which has to know both
// types. The macro must stand at global scope, so these lines sit outside the anonymous namespace.
Q_DECLARE_METATYPE(vorlen::app_state::RequestState)
Q_DECLARE_METATYPE(vorlen::ContactEvent)

class TestSocialHolders : public QObject {
  Q_OBJECT
 private slots:
  // A page holds 20 entries. A full page counts as a sign that more may follow, even if it
  // happened to be the last one, so 20 stored entries still give true. Only a shorter page settles
  // the end: 19 or 0 give false.
  void firstPageTellsWhetherMoreMayFollow_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("hasMore");
    QTest::newRow("20 of 25") << 25 << 20 << true;
    QTest::newRow("exactly 20") << 20 << 20 << true;
    QTest::newRow("19") << 19 << 19 << false;
    QTest::newRow("none") << 0 << 0 << false;
  }
  void firstPageTellsWhetherMoreMayFollow() {
    QFETCH(int, stored);
    QFETCH(int, shown);
    QFETCH(bool, hasMore);
    SignedInWorld world;
    world.social().notifications = notifications(stored);
    // Reading the value lets the first page load, and hasMore is judged from that page, so the
    // notifier is asked only afterwards. The stored list is filled before this read so that the
    // load finds it.
    QCOMPARE(int(valueOf(*world.container, notificationListProvider).size()), shown);
    QCOMPARE(world.container->notifier(notificationListProvider).hasMore(), hasMore);
  }

  void pagesAppendOnceAtATimeWithoutRepeats() {
    SignedInWorld world;
    world.social().notifications = notifications(45);
    valueOf(*world.container, notificationListProvider);
    auto& list = world.container->notifier(notificationListProvider);
    // A notification that moved down a place since the first page comes again: it is shown once.
    world.social().notifications.insert(world.social().notifications.begin(), notification(99));
    // The first page held 1 to 20. With 99 in front, the server's position 20 now holds id 20
    // again, so the next page brings 20 to 39. One of these is a repeat, which leaves 20 + 19 = 39
    // entries.
    auto first = test::start(list.loadMore());
    auto second = test::start(list.loadMore());  // starts nothing while one runs
    QVERIFY(test::waitDone(*first) && test::waitDone(*second));
    QVERIFY(first->get());
    // One call for the first page and one for the first loadMore. The overlapping second loadMore
    // adds none, though its task still finishes and can be waited for.
    QCOMPARE(calls(world, "notification", "getNotifications"), 2);
    auto held = world.container->read(notificationListProvider).valueOrNull();
    // The repeat of 20 went; 21 follows it.
    QCOMPARE(int(held->size()), 39);
    QCOMPARE(ids(*held)[19], 20);
    QCOMPARE(ids(*held)[20], 21);
    // The last page is shorter than 20, so the result is false although the page did add entries:
    // 39 grow to 45, ids 1 to 45. The new 99 is not among them, because it lies in front of the
    // pages asked for since.
    QVERIFY(!test::run(list.loadMore())->get());
    QCOMPARE(int(world.container->read(notificationListProvider).valueOrNull()->size()), 45);
    QVERIFY(!list.loadingMore());
    // The end was reached: no more calls.
    QVERIFY(!test::run(list.loadMore())->get());
    QCOMPARE(calls(world, "notification", "getNotifications"), 3);
  }

  void refreshWinsOverARunningNextPage() {
    SignedInWorld world;
    world.social().notifications = notifications(30);
    valueOf(*world.container, notificationListProvider);
    // The next page answers only after the refresh has asked; the first page at once.
    auto answer = std::make_shared<standin::DeferredAnswer>();
    auto nextPage = std::make_shared<std::optional<QByteArray>>();
    // Takes over the endpoint after the real first page has loaded. The held ids are then 1 to 20
    // while everything from this handler starts at 500, which shows at the end whose page is on
    // screen.
    world.server.onRaw(QStringLiteral("notification"), QStringLiteral("getNotifications"),
                       [answer, nextPage](const standin::Call& call) {
                         Json page = Json::array();
                         const qint64 offset = call.args.at("offset").get<qint64>();
                         // Acts as a list of 30 entries: offset 0 gives ids 500 to 519, and offset
                         // 20 gives the remaining ten, 520 to 529.
                         for (int i = 0; i < 20 && offset + i < 30; ++i)
                           page.push_back(notification(offset + i + 500).toJson());
                         // Storing the page body has two uses: it tells the test that the next
                         // page was asked for, and it keeps the answer for the refresh to release.
                         // The call itself stays open until then.
                         if (offset > 0) {
                           *nextPage = dumpJson(page);
                           return standin::Response{.deferred = answer};
                         }
                         // The refresh's own request releases the waiting page, but with a delay
                         // of 300 ms, while the refresh is answered at once. The older request
                         // thus gets its answer last, which is the order this test is about.
                         if (*nextPage)
                           answer->resolve(standin::Response{.body = **nextPage, .delayMs = 300});
                         return standin::Response{.body = dumpJson(page)};
                       });
    auto& list = world.container->notifier(notificationListProvider);
    auto more = test::start(list.loadMore());
    QTRY_VERIFY_WITH_TIMEOUT(nextPage->has_value(), 5000);
    test::run(list.refresh());
    QVERIFY(test::waitDone(*more));
    QVERIFY(!list.loadingMore());
    const auto held = *world.container->read(notificationListProvider).valueOrNull();
    // The late page was dropped. Had it been appended to the refreshed list, 30 entries would be
    // held instead of 20.
    QCOMPARE(int(held.size()), 20);
    QCOMPARE(held.front().id, std::optional<qint64>(500));
  }

  void failedRefreshesKeepWhatIsShown() {
    SignedInWorld world;
    world.social().notifications = notifications(3, 1);
    valueOf(*world.container, notificationListProvider);
    valueOf(*world.container, unreadNotificationCountProvider);
    // Set only after both values have loaded, so that the refreshes fail and not the first loads.
    // There is then an old value for each holder to keep: three notifications and a count of 1.
    world.social().failing = {QStringLiteral("notification.getNotifications"),
                              QStringLiteral("notification.getUnreadCount")};
    LogLines log;
    test::run(world.container->notifier(notificationListProvider).refresh());
    test::run(world.container->notifier(unreadNotificationCountProvider).refresh());
    QCOMPARE(world.container->read(notificationListProvider).valueOrNull()->size(), size_t(3));
    // A failed refresh shows up in the log alone. The holder goes on as a plain value and does not
    // turn into an error that still carries the old data.
    QVERIFY(!world.container->read(notificationListProvider).hasError());
    QCOMPARE(*world.container->read(unreadNotificationCountProvider).valueOrNull(), 1);
    QVERIFY(log.has(QStringLiteral("notification refresh failed: ")));
    QVERIFY(log.has(QStringLiteral("notification unread refresh failed: ")));
  }

  void readMarksAreOptimisticAndRollBack() {
    SignedInWorld world;
    world.social().notifications = notifications(3, 2);  // 1 and 2 unread
    valueOf(*world.container, notificationListProvider);
    QCOMPARE(valueOf(*world.container, unreadNotificationCountProvider), 2);
    auto& list = world.container->notifier(notificationListProvider);
    // One mark changes three places: the held entry, the separate unread count (2 to 1) and the
    // server's record. The count holder must be loaded beforehand, as above, for its change to be
    // seen.
    test::run(list.markAsRead(1));
    QVERIFY(world.container->read(notificationListProvider).valueOrNull()->at(0).read);
    QCOMPARE(*world.container->read(unreadNotificationCountProvider).valueOrNull(), 1);
    QVERIFY(world.social().notifications[0].read);

    // A failing mark puts the list back and reloads the count from the server.
    LogLines log;
    world.social().failing.insert(QStringLiteral("notification.markAsRead"));
    // Makes sure the server still has id 2 unread. After the failure the count is asked for again
    // and comes to 1, because 1 and 3 are read. An optimistic decrease left standing would show 0.
    world.social().notifications[1].read = false;
    test::run(list.markAsRead(2));
    QVERIFY(!world.container->read(notificationListProvider).valueOrNull()->at(1).read);
    QCOMPARE(*world.container->read(unreadNotificationCountProvider).valueOrNull(), 1);
    QVERIFY(log.has(QStringLiteral("notification markAsRead failed: ")));

    // An id not held (or read already) changes nothing here but still goes to the server.
    world.social().failing.clear();
    const int before = calls(world, "notification", "markAsRead");
    test::run(list.markAsRead(77));
    QCOMPARE(calls(world, "notification", "markAsRead"), before + 1);
  }

  void markAllRollsBackAndReloadsTheCount() {
    SignedInWorld world;
    world.social().notifications = notifications(3, 2);
    valueOf(*world.container, notificationListProvider);
    valueOf(*world.container, unreadNotificationCountProvider);
    auto& list = world.container->notifier(notificationListProvider);
    world.social().failing.insert(QStringLiteral("notification.markAllAsRead"));
    LogLines log;
    // Taken before the failing call, so that the check below finds exactly one reload of the count
    // caused by the rollback.
    const int countCalls = calls(world, "notification", "getUnreadCount");
    test::run(list.markAllAsRead());
    // Copied out of the holder, so the checks work on one fixed list. The ids 1 and 2 were unread
    // before the mark and must be so again.
    const auto held = *world.container->read(notificationListProvider).valueOrNull();
    QVERIFY(!held[0].read && !held[1].read);
    QCOMPARE(calls(world, "notification", "getUnreadCount"), countCalls + 1);
    QCOMPARE(*world.container->read(unreadNotificationCountProvider).valueOrNull(), 2);
    QVERIFY(log.has(QStringLiteral("notification markAllAsRead failed: ")));

    world.social().failing.clear();
    test::run(list.markAllAsRead());
    QCOMPARE(*world.container->read(unreadNotificationCountProvider).valueOrNull(), 0);
    // Nothing unread any more: the server is still asked.
    test::run(list.markAllAsRead());
    QCOMPARE(calls(world, "notification", "markAllAsRead"), 3);
  }

  void signedOutValuesAreEmptyWithoutACall() {
    // Passing false builds the world without a signed-in user.
    SignedInWorld world(false);
    QVERIFY(valueOf(*world.container, notificationListProvider).empty());
    QCOMPARE(valueOf(*world.container, unreadNotificationCountProvider), 0);
    const SocializesState contacts = valueOf(*world.container, socializesProvider);
    // contactInited is true although nothing was fetched, so an empty contact list for a
    // signed-out user counts as complete rather than as still to come.
    QVERIFY(contacts.contacts.empty() && contacts.contactInited);
    auto& list = world.container->notifier(notificationListProvider);
    QVERIFY(!test::run(list.loadMore())->get());
    test::run(list.refresh());
    test::run(list.markAllAsRead());
    test::run(world.container->notifier(unreadNotificationCountProvider).refresh());
    // The request state belongs to a signed-in user.
    QVERIFY(failureOf(*world.container, requestProvider));
    // Has to stay last, because it covers everything above: the reads, the paging, both refreshes,
    // the mark and the failed request state all ended without reaching the server.
    QVERIFY(world.server.calls().empty());
  }

  void accessRequestsFallBackToTheUsersOwn() {
    SignedInWorld world;
    world.social().failing.insert(QStringLiteral("spectrumAccess.getPendingAccessRequests"));
    world.social().accessRequests = {accessRequest(5)};
    // The helper draws a random viewer. Here the signed-in user becomes the viewer, which makes
    // this one of the user's own requests, the kind the fallback call asks for.
    world.social().accessRequests[0].viewerId = test::kMe;
    const RequestState s = valueOf(*world.container, requestProvider);
    QCOMPARE(s.accessRequests.size(), size_t(1));
    QCOMPARE(s.accessRequests[0].id, std::optional<qint64>(5));
    QCOMPARE(s.friendRequests.size(), size_t(1));
    // With both access calls failing, the load still succeeds and just has no access requests.
    // Compare friendRequestFailureFailsTheLoad, where the other half of the state is required.
    world.social().failing.insert(QStringLiteral("spectrumAccess.getMyAccessRequests"));
    // Without this the value already held would be returned. The failure is set first, so that the
    // new load runs into it.
    world.container->invalidate(requestProvider);
    QVERIFY(valueOf(*world.container, requestProvider).accessRequests.empty());

    // A refresh that fails both ways keeps what is held and logs both failures.
    world.social().failing.clear();
    world.container->invalidate(requestProvider);
    // Puts one access request back into the state with nothing failing. The refresh below needs
    // something to keep, or an emptied list could not be told from a kept one.
    QCOMPARE(valueOf(*world.container, requestProvider).accessRequests.size(), size_t(1));
    world.social().failing = {QStringLiteral("spectrumAccess.getPendingAccessRequests"),
                              QStringLiteral("spectrumAccess.getMyAccessRequests")};
    LogLines log;
    test::run(world.container->notifier(requestProvider).refreshAccessRequests());
    QCOMPARE(world.container->read(requestProvider).valueOrNull()->accessRequests.size(), size_t(1));
    QVERIFY(log.has(QStringLiteral("refreshAccessRequests failed: ")));
    // Both failures share one log line, joined by " / ", so neither the first error nor the
    // fallback's is lost.
    QVERIFY(log.lines.last().contains(QStringLiteral(" / ")));
  }

  void friendRequestFailureFailsTheLoad() {
    SignedInWorld world;
    world.social().failing.insert(QStringLiteral("socialize.findMyFriendRequests"));
    QVERIFY(failureOf(*world.container, requestProvider));
    // The initializing flag is cleared on the failure path too. Otherwise the state would look as
    // if it were loading after the load had given up.
    QVERIFY(!world.container->notifier(requestProvider).initializing());
  }

  void eventsMergeIntoTheRequestState_data() {
    QTest::addColumn<RequestState>("held");
    QTest::addColumn<ContactEvent>("event");
    QTest::addColumn<QList<qint64>>("friendIds");
    QTest::addColumn<QList<qint64>>("accessIds");
    QTest::addColumn<bool>("changed");
    // The starting state for all rows: friend requests 1, 2 and access requests 7, 8. Each row
    // stores its own copy, and the events aim at the second entry so that a move to the front is
    // visible.
    RequestState two;
    two.friendRequests = {friendRequest(1), friendRequest(2)};
    two.accessRequests = {accessRequest(7), accessRequest(8)};
    ContactEvent again;
    again.friendRequest = friendRequest(2, QStringLiteral("again"));
    QTest::newRow("friend request again: once, in front")
        << two << again << QList<qint64>{2, 1} << QList<qint64>{7, 8} << true;
    ContactEvent access;
    access.accessRequest = accessRequest(8);
    QTest::newRow("access request again: in front")
        << two << access << QList<qint64>{1, 2} << QList<qint64>{8, 7} << true;
    // A review of a request already held replaces it where it stands, so the order stays 7, 8. The
    // same id arriving as a new access request moves to the front instead, as in the row before.
    ContactEvent heldReview;
    heldReview.accessRequestReview = accessRequest(8, AccessRequestStatus::approved);
    QTest::newRow("review of a held request: in place")
        << two << heldReview << QList<qint64>{1, 2} << QList<qint64>{7, 8} << true;
    ContactEvent newReview;
    newReview.accessRequestReview = accessRequest(9, AccessRequestStatus::rejected);
    QTest::newRow("review of another: in front")
        << two << newReview << QList<qint64>{1, 2} << QList<qint64>{9, 7, 8} << true;
    // An event that carries only an online change has nothing for the request state, so the merge
    // reports "not changed" along with the same lists.
    ContactEvent online;
    online.online = true;
    QTest::newRow("online only") << two << online << QList<qint64>{1, 2} << QList<qint64>{7, 8} << false;
  }
  void eventsMergeIntoTheRequestState() {
    QFETCH(RequestState, held);
    QFETCH(ContactEvent, event);
    QFETCH(QList<qint64>, friendIds);
    QFETCH(QList<qint64>, accessIds);
    QFETCH(bool, changed);
    // The merge is a plain function from a state and an event to a flag and the next state. It
    // needs no container or server, so the cases are checked directly.
    const auto [didChange, next] = applyContactEvent(held, event);
    QCOMPARE(didChange, changed);
    QList<qint64> friends, access;
    for (const auto& r : next.friendRequests) friends << *r.id;
    for (const auto& r : next.accessRequests) access << *r.id;
    QCOMPARE(friends, friendIds);
    QCOMPARE(access, accessIds);
    // Holds for just one row: the review of id 8 matches the second held request, while the review
    // of id 9 does not. For events without a review the first condition stops before the id is
    // read.
    if (event.accessRequestReview && held.accessRequests[1].id == event.accessRequestReview->id)
      QCOMPARE(next.accessRequests[1].status, AccessRequestStatus::approved);
  }

  void friendRequestsWithoutIdDedupeByContent() {
    const FriendRequest a = friendRequest(std::nullopt, QStringLiteral("same"));
    FriendRequest b = a;
    FriendRequest c = a;
    c.message = QStringLiteral("other");
    // The copies a and b have equal content and collapse into one, while c differs in its message
    // and stays: three go in, two come out. With an id, the key is the id alone, as the last check
    // shows.
    QCOMPARE(dedupeFriendRequests({a, b, c}).size(), size_t(2));
    QVERIFY(friendRequestDedupeKey(a).startsWith(QStringLiteral("fallback:")));
    QCOMPARE(friendRequestDedupeKey(friendRequest(3)), QStringLiteral("id:3"));
  }

  void eventDuringTheLoadShowsAtOnceAndEndsUpOnce() {
    SignedInWorld world;
    // The friend requests answer late, so the live event arrives while the load waits.
    world.server.onRaw(QStringLiteral("socialize"), QStringLiteral("findMyFriendRequests"),
                       [](const standin::Call&) {
                         Json list = Json::array();
                         list.push_back(friendRequest(1).toJson());
                         list.push_back(friendRequest(2).toJson());
                         return standin::Response{.status = 200, .body = dumpJson(list), .delayMs = 400};
                       });
    QObject owner;
    // Watching starts the load without waiting for it, which valueOf would do. The owner is
    // declared after the world, so it is destroyed before the container it watches.
    world.container->watch(requestProvider, &owner);
    auto& requests = world.container->notifier(requestProvider);
    QVERIFY(requests.initializing());
    ContactEvent event;
    // Has the id of a request the delayed answer will also bring, but another message. That tells
    // the pushed copy from the loaded one, whose message is "hi".
    event.friendRequest = friendRequest(2, QStringLiteral("pushed"));
    requests.applyEvent(event);
    // On the empty state at once.
    QCOMPARE(world.container->read(requestProvider).valueOrNull()->friendRequests.size(), size_t(1));
    // Applying the event gives the holder a value, but the load goes on, so a value being there
    // does not mean that initializing has ended.
    QVERIFY(requests.initializing());
    QTRY_VERIFY_WITH_TIMEOUT(!requests.initializing(), 5000);
    const RequestState s = *world.container->read(requestProvider).valueOrNull();
    // The loaded 1 and 2 are merged with the pushed 2. Two entries remain, and the pushed copy
    // wins: it stands in front with its own message although the loaded one came later.
    QCOMPARE(s.friendRequests.size(), size_t(2));
    QCOMPARE(s.friendRequests[0].id, std::optional<qint64>(2));
    QCOMPARE(s.friendRequests[0].message, QStringLiteral("pushed"));
  }

  void acceptingOnceAtATime() {
    SignedInWorld world;
    const Uuid friendId = Uuid::fromText(u"7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
    const RequestState loaded = valueOf(*world.container, requestProvider);
    QCOMPARE(loaded.friendRequests.size(), size_t(1));
    QObject owner;
    // Keeps the contacts in use while the request is accepted. The second contacts call awaited
    // below comes without a new read in this test.
    world.container->watch(socializesProvider, &owner);
    valueOf(*world.container, socializesProvider);
    auto& requests = world.container->notifier(requestProvider);
    int toasts = 0;
    auto first = test::start(requests.acceptFriendRequest(loaded.friendRequests[0], [&toasts] { ++toasts; }));
    // Checked before the event loop runs again: the id must be in the accepting set as soon as the
    // task has started, because that set is what can hold off a second tap.
    QVERIFY(world.container->read(requestProvider).valueOrNull()->acceptingSet.contains(1));
    auto second =
        test::start(requests.acceptFriendRequest(loaded.friendRequests[0], [&toasts] { ++toasts; }));
    QVERIFY(test::waitDone(*first) && test::waitDone(*second));
    QCOMPARE(calls(world, "socialize", "acceptFriendRequest"), 1);
    QCOMPARE(toasts, 1);
    const RequestState after = *world.container->read(requestProvider).valueOrNull();
    // An accepted request stays in the list and is marked as accepted; it is not removed. Its id
    // has left the accepting set by then.
    QVERIFY(after.friendRequests[0].accepted);
    QVERIFY(after.acceptingSet.empty());
    // The contacts load again with the new friend (the seeded one was a contact already).
    QTRY_COMPARE_WITH_TIMEOUT(calls(world, "socialize", "getContactsFromDatabase"), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!world.container->read(socializesProvider).isLoading(), 5000);
    QCOMPARE(world.container->read(socializesProvider).valueOrNull()->contacts.at(0).contactedId, friendId);

    // A failure is logged only and clears the flag.
    world.social().failing.insert(QStringLiteral("socialize.acceptFriendRequest"));
    LogLines log;
    FriendRequest other = friendRequest(5);
    requests.addSentFriendRequest(other);
    test::run(requests.acceptFriendRequest(other, [&toasts] { ++toasts; }));
    // The callback belongs to success only, so the count stays at the 1 from the first acceptance.
    QCOMPARE(toasts, 1);
    QVERIFY(world.container->read(requestProvider).valueOrNull()->acceptingSet.empty());
    QVERIFY(log.has(QStringLiteral("acceptFriendRequest failed: ")));
  }

  void expandedPositionsStayWhereTheyAre() {
    SignedInWorld world;
    valueOf(*world.container, requestProvider);
    auto& requests = world.container->notifier(requestProvider);
    // The expanded set stores positions, not ids. After request 9 goes in front, position 0 means
    // request 9 and no longer the request that was expanded, and the set is still {0}.
    requests.toggleExpanded(0);
    requests.addSentFriendRequest(friendRequest(9));
    const RequestState s = *world.container->read(requestProvider).valueOrNull();
    QCOMPARE(s.friendRequests[0].id, std::optional<qint64>(9));
    QCOMPARE(s.expandedRequestIndexes, (std::set<int>{0}));
    requests.toggleExpanded(0);
    QVERIFY(world.container->read(requestProvider).valueOrNull()->expandedRequestIndexes.empty());
    // s is the copy taken before the second toggle, so its text still shows {0} while the holder's
    // own set is already empty.
    QVERIFY(s.debugString().startsWith(QStringLiteral("RequestState(friendRequests: [")));
    QVERIFY(s.debugString().endsWith(QStringLiteral("expandedRequestIndexes: {0}, loading: false)")));
  }
};

// These holders need an event loop but no windows, so a core application is enough. The moc
// include below is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSocialHolders)
#include "test_social_holders.moc"
