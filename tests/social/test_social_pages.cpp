// The social pages in the whole app against the stand-in: the messages tab's inbox (paging, swipes,
// marking all, where a tap leads) and contacts (the links by role, the pending badge, the reader access
// buttons), the friend requests page, the add-contact sheet and its dialog with their bad inputs, the
// access requests and seats of the author, and the product search; each page in light and dark.
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <vector>

#include "frame/app_state/is_author.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/theme/theme_scope.h"
#include "frame/theme/theme_settings_store.h"
#include "frame/views/modal_overlay.h"
#include "frame/views/tab_strip.h"
#include "frame/views/views_style.h"
#include "library/product_search_page.h"
#include "richtext/editors/views/hover_highlight_box.h"
#include "social/messages_page.h"
#include "social/notification_list_view.h"
#include "social/notification_tile.h"
#include "social/report_menu_button.h"
#include "social_world.h"
#include "view_checks.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

const QString kAuthorPhone = QStringLiteral("13800000201");
const QString kReaderPhone = QStringLiteral("13900000201");
const QString kOtherPhone = QStringLiteral("13900000202");

}  // namespace

// A test runs in a fixed order: init makes the app, people() clears the seed and sets up the
// users, the test fills social() with records, and start() opens the app. The records have to be
// in place before start(), because the first loads read them. The helpers below share app_ and the
// three user pointers.
class TestSocialPages : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsApp> app_;
  // start() writes this to the preferences and check() adds it to the names of the pictures. The
  // test object lives through all tests, so cleanup sets it back for those that have no theme
  // column.
  QString theme_ = QStringLiteral("light");
  // These three point at users held by the server of app_. They are valid until cleanup destroys
  // it, and people() has to set them anew in each test that uses them.
  const standin::SmsSignIn::PhoneUser* author_ = nullptr;
  const standin::SmsSignIn::PhoneUser* reader_ = nullptr;
  const standin::SmsSignIn::PhoneUser* other_ = nullptr;

  // Fetched from the current server on each call, so no reference to the data of an earlier app is
  // kept.
  standin::SocialData& social() { return standin::socialDataOf(app_->server); }

  // The author (or the reader) signed in, the others known to the stand-in, none of the seed's records.
  void people(bool asAuthor) {
    social().notifications.clear();
    social().friendRequests.clear();
    social().contacts.clear();
    author_ = asAuthor ? &signInQuietly(*app_, kAuthorPhone, true, false)
                       : &app_->server.sms().addPhoneUser(kAuthorPhone, true, false);
    reader_ = asAuthor ? &app_->server.sms().addPhoneUser(kReaderPhone, false, true)
                       : &signInQuietly(*app_, kReaderPhone, false, true);
    // This user gets neither of the two flags that the author and the reader have.
    // authorSeesPendingBadgeAndAccessButtons relies on it for a contact whose readers' access
    // cannot be managed.
    other_ = &app_->server.sms().addPhoneUser(kOtherPhone, false, false);
    nameUser(app_->server, *author_, QStringLiteral("王老师"));
    nameUser(app_->server, *reader_, QStringLiteral("小李"));
    nameUser(app_->server, *other_, QStringLiteral("小赵"));
    publishFor(app_->server, *author_);
  }
  // The theme has to be in the preferences before the app starts. The wait at the end then holds
  // until the theme scope reports the wanted look, so no picture is taken in the other one. A
  // failed check in here returns from this helper only, as QVERIFY does: the test is marked as
  // failed, but its caller goes on.
  void start(const QString& location = QStringLiteral("/")) {
    app_->preferences->setValue(QString::fromLatin1(theme::kThemeModeKey), theme_);
    app_->start(location, true);
    app_->host->show();
    QVERIFY(QTest::qWaitForWindowExposed(app_->host.get()));
    QTRY_VERIFY_WITH_TIMEOUT(
        app_->host->findChild<theme::ThemeScope*>() &&
            app_->host->findChild<theme::ThemeScope*>()->theme().dark == (theme_ == u"dark"),
        kBound);
  }
  // Answers null without a hub, so a caller can check the pointer instead of crashing on the tab
  // button. The messages are the tab at index 2.
  social::MessagesPage* openMessages() {
    auto* hub = hubOf(*app_);
    if (!hub) return nullptr;
    QTest::mouseClick(hub->tabButton(2), Qt::LeftButton);
    return shown<social::MessagesPage>(*app_, QStringLiteral("messages-page"));
  }
  // Waits until the page reports the tab, so that what follows does not look at the inbox still on
  // show.
  void openContacts(social::MessagesPage* page) {
    QTest::mouseClick(page->tabs()->tabButton(1), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page->currentTab(), 1, kBound);
  }
  // Pending layout and paint events are handled first, so the picture shows the settled state. The
  // theme in the name keeps the light and the dark picture apart.
  void check(const QString& name, const ViewCheckOptions& options = {}) {
    QCoreApplication::processEvents();
    VORLEN_CHECK_VIEW(app_->host.get(), name + u'-' + theme_, options);
  }
  int calls(const char* endpoint, const char* method) {
    return app_->server.callCount(QString::fromLatin1(endpoint), QString::fromLatin1(method));
  }
  // Looks the tile up by its id each time. The list may rebuild its tiles after a change, so the
  // tests call this again rather than hold a pointer.
  social::NotificationTile* tile(qint64 id) {
    return shown<social::NotificationTile>(*app_, QStringLiteral("notification-%1").arg(id));
  }
  // Gives -1 when nothing is held or the count has no value yet, which keeps "not loaded" apart
  // from a true count of 0.
  qint64 unreadHeld() {
    const auto* v = containerOf(*app_).peek(app_state::unreadNotificationCountProvider);
    return v && v->valueOrNull() ? *v->valueOrNull() : -1;
  }

 private slots:
  void init() { app_ = std::make_unique<SettingsApp>(); }
  // The app goes first, and with it the users that author_, reader_ and other_ point at.
  void cleanup() {
    app_.reset();
    theme_ = QStringLiteral("light");
  }

  void looks_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // One walk through the pages with a picture at each stop. The steps build on each other: the
  // contacts have to be open before the add-contact sheet, and the search result has to show
  // before its dialog can be opened.
  void looks() {
    QFETCH(QString, theme);
    theme_ = theme;
    people(true);
    // Three kinds of notification with two unread and one read, at growing ages, so that both
    // states of a tile and more than one form of time label come into the picture.
    social().notifications = {notificationFor(*author_, 11, NotificationType::accessRequest,
                                              QStringLiteral("新的访问申请"), false, 120),
                              notificationFor(*author_, 12, NotificationType::friendRequest,
                                              QStringLiteral("新的好友请求"), false, 3600),
                              notificationFor(*author_, 13, NotificationType::moderationResult,
                                              QStringLiteral("审核通过"), true, 3 * 24 * 3600)};
    social().notifications[0].body = QStringLiteral("小李 申请访问「二次函数」");
    social().friendRequests = {
        friendRequestOf(app_->server, *other_, *author_, 21, QStringLiteral("王老师好，我是小赵"))};
    social().contacts = {contactOf(app_->server, *author_, *reader_, 31),
                         contactOf(app_->server, *author_, *other_, 32)};
    // One pending request feeds two stops: the badge at the contacts link here and the approve
    // button on the management page later.
    social().accessRequests = {accessRequestOf(app_->server, *reader_, 41, AccessRequestStatus::pending)};
    start();
    auto* page = openMessages();
    QVERIFY(page);
    QVERIFY(tile(11));
    check(QStringLiteral("messages-inbox"));
    openContacts(page);
    QVERIFY(shown(*app_, QStringLiteral("contacts-link-access-badge")));
    check(QStringLiteral("messages-contacts"));
    page->openAddContact();
    auto* field = shown<QLineEdit>(*app_, QStringLiteral("add-contact-search"));
    QVERIFY(field);
    QTest::qWait(350);  // the sheet settles
    check(QStringLiteral("add-contact-sheet"));
    typeText(field, QStringLiteral("小李"));
    QVERIFY(click(*app_, QStringLiteral("add-contact-search-button")));
    QVERIFY(shown(*app_, QStringLiteral("add-contact-result")));
    check(QStringLiteral("add-contact-result"));
    QVERIFY(click(*app_, QStringLiteral("add-contact-add")));
    QVERIFY(shown(*app_, QStringLiteral("add-friend-dialog")));
    check(QStringLiteral("add-friend-dialog"));
    // The sheet and the dialog above it are both still open. Each overlay below each top-level
    // window is dismissed, as they need not share one window.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (auto* overlay : top->findChildren<views::ModalOverlay*>()) overlay->dismiss();
    }
    // The overlays close over time; routing goes on after they are gone, so they do not show up in
    // the next picture.
    QVERIFY(dialogsSettled());
    app_->router()->push(QStringLiteral("/friend-requests"));
    QVERIFY(shown(*app_, QStringLiteral("friend-request-accept")));
    check(QStringLiteral("friend-requests"));
    app_->router()->go(QStringLiteral("/access-request-management"));
    QVERIFY(shown(*app_, QStringLiteral("access-request-approve")));
    check(QStringLiteral("access-requests"));
    router::SeatGrantRouteExtra extra;
    extra.viewerId = reader_->viewerId;
    extra.contact = std::make_shared<const Contact>(social().contacts[0]);
    app_->router()->go(QStringLiteral("/seat-grant-management"), extra);
    QVERIFY(shown(*app_, QStringLiteral("seat-grant-grant")));
    check(QStringLiteral("seat-grant"));
    app_->router()->go(QStringLiteral("/search"));
    auto* search = shown<QLineEdit>(*app_, QStringLiteral("product-search-field"));
    QVERIFY(search);
    typeText(search, QStringLiteral("函数"));
    QVERIFY(click(*app_, QStringLiteral("product-search-button")));
    // The hit is found by the number in its name, 501, the same one searchOffersOneWayIn expects
    // in the report's location.
    QWidget* hit = shown<QWidget>(*app_, QStringLiteral("product-search-hit-501"));
    QVERIFY(hit);
    check(QStringLiteral("product-search"));
    // The pointer over a hit tints its row.
    auto* tint = qobject_cast<editor_views::HoverHighlightBox*>(hit->parentWidget());
    QVERIFY(tint);
    QTest::mouseMove(hit, hit->rect().center());
    QTRY_VERIFY(tint->isHovered());
  }

  // The same two looks as above, so the rows are taken from there.
  void placeholdersAndEmpty_data() { looks_data(); }
  void placeholdersAndEmpty() {
    QFETCH(QString, theme);
    theme_ = theme;
    people(true);
    // The first page and the contacts answer once their placeholders have been seen.
    auto held = std::make_shared<std::vector<std::shared_ptr<standin::DeferredAnswer>>>();
    // The two methods belong to different endpoints, so the endpoint is chosen by the method's
    // name; both handlers fill the same list.
    for (const char* method : {"getNotifications", "getContactsFromDatabase"}) {
      const QString endpoint = QString::fromLatin1(method) == u"getNotifications"
                                   ? QStringLiteral("notification")
                                   : QStringLiteral("socialize");
      app_->server.onRaw(endpoint, QString::fromLatin1(method), [held](const standin::Call&) {
        held->push_back(std::make_shared<standin::DeferredAnswer>());
        return standin::Response{.deferred = held->back()};
      });
    }
    start();
    auto* page = openMessages();
    QVERIFY(page);
    // Seeing a placeholder also proves that its tab is up while the answer is held back. Both tabs
    // are visited before anything is resolved.
    QVERIFY(shown(*app_, QStringLiteral("notification-initial-skeleton-tile-6")));
    check(QStringLiteral("messages-skeleton"));
    openContacts(page);
    QVERIFY(shown(*app_, QStringLiteral("social-contact-skeleton-tile-5")));
    QVERIFY(shown(*app_, QStringLiteral("contacts-link-access")));  // the author's links work meanwhile
    check(QStringLiteral("messages-contacts-skeleton"));
    // This resolves the requests made so far. The handlers would defer a later one again and
    // nothing would answer it, which is why both placeholders are awaited first. "[]" is an empty
    // list for either method.
    for (const auto& answer : *held) answer->resolve(standin::Response{.body = "[]"});
    QTest::mouseClick(page->tabs()->tabButton(0), Qt::LeftButton);
    QVERIFY(shown(*app_, QStringLiteral("notification-empty")));
    check(QStringLiteral("messages-empty"));
    // The library's compact block in the middle of the tab, not a panel along its top.
    auto* empty = app_->host->findChild<QWidget*>(QStringLiteral("notification-empty"));
    // The viewport is the area the user sees, without the scroll bars, and so the right measure
    // for the middle.
    const QWidget* view =
        app_->host->findChild<QScrollArea*>(QStringLiteral("notification-scroll"))->viewport();
    // mapTo gives the block's corner in the viewport's coordinates, so both rectangles share one
    // origin. It requires the viewport to be an ancestor of the block.
    const QRect block(empty->mapTo(view, QPoint()), empty->size());
    QVERIFY2(block.width() <= views::style::kEmptyStateMaxWidth, qPrintable(QString::number(block.width())));
    // Two points of leeway, since halving odd sizes moves a center by a fraction.
    QVERIFY(qAbs(block.center().x() - view->rect().center().x()) <= 2);
    QVERIFY2(qAbs(block.center().y() - view->rect().center().y()) <= 2,
             qPrintable(QStringLiteral("%1 in %2").arg(block.center().y()).arg(view->rect().center().y())));
    QVERIFY(!app_->host->findChild<QWidget*>(QStringLiteral("mark-all-read-bar")));
    QVERIFY(click(*app_, QStringLiteral("notification-empty-friend-requests")));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/friend-requests"), kBound);
    QVERIFY(shown(*app_, QStringLiteral("friend-requests-empty")));
  }

  // The reader's side of the role check; the author's side follows in the next test. The friends
  // link is awaited first, so the absent links are looked for on a page that has been built.
  void linksAndAccessButtonsByRole() {
    people(false);
    social().contacts = {contactOf(app_->server, *reader_, *author_, 31)};
    start();
    auto* page = openMessages();
    QVERIFY(page);
    openContacts(page);
    QVERIFY(shown(*app_, QStringLiteral("contacts-link-friends")));
    QVERIFY(!app_->host->findChild<QWidget*>(QStringLiteral("contacts-link-access")));
    QVERIFY(!app_->host->findChild<QWidget*>(QStringLiteral("contacts-link-invite")));
    QVERIFY(!app_->host->findChild<QWidget*>(QStringLiteral("contact-manage-access")));
    QCOMPARE(app_->host->findChildren<QWidget*>(QStringLiteral("contact-tile")).size(), 1);  // in 作者
  }

  void authorSeesPendingBadgeAndAccessButtons() {
    people(true);
    const auto& noViewer = *other_;
    // The id of this contact's user is freshly generated, so no user on the server has it. The
    // list thus holds three contacts, of which two can be shown.
    Contact gone;
    gone.id = 39;
    gone.contactById = author_->userId;
    gone.contactedId = Uuid::generate();
    social().contacts = {contactOf(app_->server, *author_, *reader_, 31),
                         contactOf(app_->server, *author_, noViewer, 32), gone};
    // One request in each of three states: the badge must read 1, so approved and rejected ones do
    // not count.
    social().accessRequests = {accessRequestOf(app_->server, *reader_, 41, AccessRequestStatus::pending),
                               accessRequestOf(app_->server, *reader_, 42, AccessRequestStatus::approved),
                               accessRequestOf(app_->server, *reader_, 43, AccessRequestStatus::rejected)};
    start();
    auto* page = openMessages();
    openContacts(page);
    auto* badge = shown<QLabel>(*app_, QStringLiteral("contacts-link-access-badge"));
    QVERIFY(badge);
    QCOMPARE(badge->text(), QStringLiteral("1"));
    const auto buttons = app_->host->findChildren<QAbstractButton*>(QStringLiteral("contact-manage-access"));
    QCOMPARE(buttons.size(), 2);  // the contact without a user is shown nowhere
    // The choice goes by state because the order of the two contacts does not matter here. The
    // check after it needs one of each: with both enabled the second pick fails it, with both
    // disabled the first one does.
    QAbstractButton* enabled = buttons[0]->isEnabled() ? buttons[0] : buttons[1];
    QAbstractButton* disabled = buttons[0]->isEnabled() ? buttons[1] : buttons[0];
    QVERIFY(enabled->isEnabled() && !disabled->isEnabled());
    QCOMPARE(enabled->toolTip(), QStringLiteral("管理该用户的读者访问"));
    QCOMPARE(disabled->toolTip(), QStringLiteral("该用户暂未绑定学习者身份，无法管理读者访问"));
    // The reader's seats, from the contact's button.
    QTest::mouseClick(enabled, Qt::LeftButton);
    // The contact's button leads to the seats page with the reader already filled in, which the
    // next check confirms.
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/seat-grant-management"), kBound);
    QVERIFY(shown(*app_, QStringLiteral("seat-grant-reader")));
    QVERIFY(click(*app_, QStringLiteral("seat-grant-grant")));
    // The label is looked up again on each try, as the page may rebuild it once the grant has gone
    // through.
    QTRY_COMPARE_WITH_TIMEOUT(shown<QLabel>(*app_, QStringLiteral("seat-grant-state"))->text(),
                              QStringLiteral("已授予"), kBound);
    QVERIFY(toastShown(*app_, QStringLiteral("已授予访问")));
  }

  void inboxPagesSwipesAndMarks() {
    people(true);
    // 25 notifications make one full page of 20 and a rest of 5. The first three, 100 to 102, are
    // unread, so the count starts at 3, and 110 is one that is already read.
    for (int i = 0; i < 25; ++i) {
      social().notifications.push_back(notificationFor(*author_, 100 + i, NotificationType::becomeFriends,
                                                       QStringLiteral("通知 %1").arg(i), i >= 3,
                                                       60 * (i + 1)));
    }
    // The next page answers when the test lets it, so its placeholder shows.
    standin::SocialData* data = &social();
    const auto person = personOf(*author_);
    // The three shared objects link the handler and the test: the answer held back, the body it
    // will get, and how often a further page was asked for.
    auto nextPage = std::make_shared<standin::DeferredAnswer>();
    auto nextBody = std::make_shared<standin::Response>();
    auto nextAsked = std::make_shared<int>(0);
    app_->server.onRaw(QStringLiteral("notification"), QStringLiteral("getNotifications"),
                       [data, person, nextPage, nextBody, nextAsked](const standin::Call& call) {
                         // The first page, offset 0, is answered at once. For any other offset the
                         // body is prepared and kept in nextBody while the request waits on
                         // nextPage.
                         const qint64 offset = call.args.at("offset").get<qint64>();
                         const auto mine = data->notificationsOf(person);
                         std::vector<AppNotification> page;
                         // Two limits end the loop: the page size of 20 and the end of the list.
                         // At offset 20 it runs from 20 to 24 and yields five entries.
                         for (qint64 i = offset; i < qint64(mine.size()) && i < offset + 20; ++i)
                           page.push_back(mine[size_t(i)]);
                         standin::Response r{.body = dumpJson(standin::listJson(page))};
                         if (offset == 0) return r;
                         *nextBody = r;
                         ++*nextAsked;
                         return standin::Response{.deferred = nextPage};
                       });
    start();
    QVERIFY(openMessages());
    QVERIFY(tile(100));
    QTRY_COMPARE_WITH_TIMEOUT(unreadHeld(), 3, kBound);  // the count loads beside the list
    // 20 of 25 are loaded, so the list must not claim its end yet.
    QVERIFY(!app_->host->findChild<QWidget*>(QStringLiteral("notification-end")));
    auto* scroll = shown<QScrollArea>(*app_, QStringLiteral("notification-scroll"));
    QScrollBar* bar = scroll->verticalScrollBar();
    // The positions tried below lie up to 260 before the maximum; a maximum above 400 keeps them
    // well away from the top and the two steps distinct.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 400, kBound);
    // More than 200 points below the viewport: nothing yet; within them, the next page.
    bar->setValue(bar->maximum() - 260);
    // A short pause gives a request that should not happen the time to show up before the count is
    // read.
    QTest::qWait(50);
    QCOMPARE(calls("notification", "getNotifications"), 1);
    bar->setValue(bar->maximum() - 190);
    QVERIFY(shown(*app_, QStringLiteral("notification-load-more-skeleton")));
    bar->setValue(bar->maximum());  // scrolling on while it loads asks for nothing more
    // Waiting for the request has a second purpose: the handler fills nextBody when it is asked,
    // and resolving before that would send an empty answer.
    QTRY_COMPARE_WITH_TIMEOUT(*nextAsked, 1, kBound);
    QTest::qWait(50);
    QCOMPARE(*nextAsked, 1);
    nextPage->resolve(*nextBody);
    QVERIFY(shown(*app_, QStringLiteral("notification-end")));
    // Two requests for 25 entries: the short second page ends the list without a third, empty one.
    QCOMPARE(calls("notification", "getNotifications"), 2);
    QVERIFY(tile(124));

    // A swipe marks an unread tile read; a read one does not move.
    auto swipe = [](QWidget* w) {
      QTest::mousePress(w, Qt::LeftButton, {}, QPoint(w->width() - 10, w->height() / 2));
      QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2));
      QTest::mouseMove(w, QPoint(10, w->height() / 2));
      QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, w->height() / 2));
    };
    swipe(tile(110));
    QTest::qWait(50);
    // The location is checked together with the missing call: a swipe must not be taken for a tap,
    // which would open the notification's target.
    QCOMPARE(calls("notification", "markAsRead"), 0);
    QCOMPARE(app_->location(), QStringLiteral("/"));
    swipe(tile(100));
    // The swiped tile was one of three unread, so the held count has to drop to 2.
    QTRY_COMPARE_WITH_TIMEOUT(calls("notification", "markAsRead"), 1, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(unreadHeld(), 2, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(tile(100)->notification().read, kBound);
    QVERIFY(!tile(100)->findChild<QWidget*>(QStringLiteral("unread-dot")));
    QCOMPARE(app_->location(), QStringLiteral("/"));

    // Marking all fails: everything is unread again and the count comes from the server.
    social().failing.insert(QStringLiteral("notification.markAllAsRead"));
    QVERIFY(click(*app_, QStringLiteral("mark-all-read")));
    // The first request for the count belongs to the start of the app, the second is the reload
    // after the failure.
    QTRY_COMPARE_WITH_TIMEOUT(calls("notification", "getUnreadCount"), 2, kBound);
    // 101 was unread before the press and has to be so again; with 102 it makes up the 2 expected
    // next, while 100 stays read from its swipe.
    QTRY_VERIFY_WITH_TIMEOUT(!tile(101)->notification().read, kBound);
    QTRY_COMPARE_WITH_TIMEOUT(unreadHeld(), 2, kBound);  // the reload was asked for, its answer comes later
    social().failing.clear();
    // With the failure lifted the same button works. The bar goes once nothing is unread, and so
    // does the dot at the hub's tab.
    QVERIFY(click(*app_, QStringLiteral("mark-all-read")));
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<QWidget*>(QStringLiteral("mark-all-read-bar")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!hubOf(*app_)->unreadDotShown(), kBound);
  }

  // Three unread notifications, each with a different way to go: a rejected review stays where it
  // is, a friend request opens its page, and an approved review changes the hub's tab.
  void tapsLeadToTheirPlace() {
    people(false);
    AppNotification rejected = notificationFor(*reader_, 51, NotificationType::accessRequestReview,
                                               QStringLiteral("访问申请未通过"), false, 30);
    // The status is set on this one and left out of the approved one below, so both ways of
    // judging a review are met by a tap.
    rejected.accessRequestStatus = AccessRequestStatus::rejected;
    const AppNotification approved = notificationFor(*reader_, 52, NotificationType::accessRequestReview,
                                                     QStringLiteral("访问申请已通过"), false, 60);
    const AppNotification request = notificationFor(*reader_, 53, NotificationType::friendRequest,
                                                    QStringLiteral("新的好友请求"), false, 90);
    social().notifications = {rejected, approved, request};
    start();
    QVERIFY(openMessages());
    QTest::mouseClick(tile(51), Qt::LeftButton);
    QVERIFY(toastShown(*app_, QStringLiteral("访问申请未通过\n该通知无需跳转预览页面")));
    QCOMPARE(app_->location(), QStringLiteral("/"));
    QCOMPARE(hubOf(*app_)->currentTab(), 2);
    // A notification that leads nowhere is marked as read by the tap all the same.
    QTRY_COMPARE_WITH_TIMEOUT(calls("notification", "markAsRead"), 1, kBound);
    QTest::mouseClick(tile(53), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/friend-requests"), kBound);
    // Back to the hub, whose inbox is needed for the next tap.
    app_->router()->pop();
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/"), kBound);
    // No status, and the title says it passed: the reader's spectra, with the accesses loaded anew.
    QObject readerList;  // stands in for the reader's spectra, which watch the accesses
    containerOf(*app_).watch(app_state::viewerClientProvider, &readerList);
    QTRY_VERIFY_WITH_TIMEOUT(calls("viewerAccess", "getAccesses") > 0, kBound);
    // Taken after the first load has been seen, so the growth checked below can be put down to the
    // tap.
    const int accessLoads = calls("viewerAccess", "getAccesses");
    QTest::mouseClick(tile(52), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(hubOf(*app_)->currentTab(), 1, kBound);
    // Confirms the role: for this user the tab at index 1 is the reader's and not the author's.
    QVERIFY(!containerOf(*app_).read(app_state::isAuthorProvider));
    QTRY_VERIFY_WITH_TIMEOUT(calls("viewerAccess", "getAccesses") > accessLoads, kBound);
  }

  void addContactBadInputs() {
    people(false);
    start();
    auto* page = openMessages();
    page->openAddContact();
    auto* field = shown<QLineEdit>(*app_, QStringLiteral("add-contact-search"));
    QVERIFY(shown(*app_, QStringLiteral("add-contact-hint")));
    // Sent as typed: with a leading space nobody is found.
    typeText(field, QStringLiteral(" 王老师"));
    QVERIFY(click(*app_, QStringLiteral("add-contact-search-button")));
    QVERIFY(shown(*app_, QStringLiteral("add-contact-not-found")));
    QCOMPARE(qobject_cast<QLabel*>(shown(*app_, QStringLiteral("add-contact-not-found")))->text(),
             QStringLiteral("您搜索的用户不存在或该用户隐藏了自己的该信息。试试换个方式搜索。"));
    const auto& sent = app_->server.calls();
    // Searching from the end finds the latest request of that name. The raw body is then checked
    // for the quoted text with its space, which shows that the input was not trimmed on its way.
    const auto search =
        std::find_if(sent.rbegin(), sent.rend(), [](const auto& c) { return c.method == u"searchUser"; });
    QVERIFY(search != sent.rend() && search->rawBody.contains(QStringLiteral("\" 王老师\"").toUtf8()));
    field->clear();
    typeText(field, QStringLiteral("小李"));  // oneself: the server refuses the request
    QVERIFY(click(*app_, QStringLiteral("add-contact-search-button")));
    QVERIFY(click(*app_, QStringLiteral("add-contact-add")));
    auto* message = shown<QLineEdit>(*app_, QStringLiteral("add-friend-message"));
    auto* send = shown<QAbstractButton>(*app_, QStringLiteral("add-friend-send"));
    QVERIFY(message && send);
    QVERIFY(!send->isEnabled());
    // Spaces alone do not enable the button; the first visible character does. The field is not
    // cleared in between, so the text ends up as three spaces and 你好.
    typeText(message, QStringLiteral("   "));
    QVERIFY(!send->isEnabled());
    typeText(message, QStringLiteral("你好"));
    QVERIFY(send->isEnabled());
    // The second click must not send again while the first is under way; the count of 1 below
    // covers both.
    QTest::mouseClick(send, Qt::LeftButton);
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(toastShown(*app_, QStringLiteral("发送失败\n不能添加自己为好友")));
    QCOMPARE(calls("socialize", "sendFriendRequest"), 1);
    // The message stays for another try.
    QCOMPARE(message->text(), QStringLiteral("   你好"));
  }

  void friendRequestsAcceptOnce() {
    people(true);
    // The 40 repeated characters make the message too long for its collapsed form, which is what
    // brings up the button to unfold it.
    social().friendRequests = {friendRequestOf(
        app_->server, *reader_, *author_, 21,
        QStringLiteral("王老师您好，我是高一的小李，") + QString(40, u'想') + QStringLiteral("。"))};
    start(QStringLiteral("/friend-requests"));
    QVERIFY(click(*app_, QStringLiteral("friend-request-toggle")));
    // The state holds positions in the list and not request ids, thus 0 for the only request and
    // not 21.
    QTRY_COMPARE_WITH_TIMEOUT(
        containerOf(*app_).read(app_state::requestProvider).valueOrNull()->expandedRequestIndexes,
        (std::set<int>{0}), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(shown<QAbstractButton>(*app_, QStringLiteral("friend-request-toggle"))->text(),
                              QStringLiteral("收起"), kBound);
    // Fetched once, so both clicks go to the same button and the second meets whatever state the
    // first has left it in.
    auto* accept = shown<QAbstractButton>(*app_, QStringLiteral("friend-request-accept"));
    QTest::mouseClick(accept, Qt::LeftButton);
    QTest::mouseClick(accept, Qt::LeftButton);
    QVERIFY(toastShown(*app_, QStringLiteral("操作成功，已添加对方为好友")));
    QVERIFY(shown(*app_, QStringLiteral("friend-request-accepted")));
    QCOMPARE(calls("socialize", "acceptFriendRequest"), 1);
  }

  void aRefusedApprovalSaysWhy() {
    people(true);
    social().accessRequests = {accessRequestOf(app_->server, *reader_, 41, AccessRequestStatus::pending)};
    // The server answers normally but with success set to false, so this is a refusal and not a
    // failed call. The message in the answer is what the toast has to show.
    social().grantRefusal = GrantAccessResult{.success = false,
                                              .errorCode = GrantAccessErrorCode::invalidOperation,
                                              .errorMessage = QStringLiteral("该访问申请暂不能通过")};
    start(QStringLiteral("/access-request-management"));
    // Taken before the press, so that the list can be seen to load again after the refusal.
    const int loads = calls("spectrumAccess", "getPendingAccessRequests");
    QVERIFY(click(*app_, QStringLiteral("access-request-approve")));
    QVERIFY(toastShown(*app_, QStringLiteral("该访问申请暂不能通过")));
    QTRY_VERIFY_WITH_TIMEOUT(calls("spectrumAccess", "getPendingAccessRequests") > loads, kBound);
    QVERIFY(shown(*app_, QStringLiteral("access-request-approve")));  // still pending
    // Lifted before the second decision, which is a rejection and has to empty the list.
    social().grantRefusal.reset();
    QVERIFY(click(*app_, QStringLiteral("access-request-reject")));
    QVERIFY(toastShown(*app_, QStringLiteral("已拒绝访问申请")));
    QVERIFY(shown(*app_, QStringLiteral("access-request-empty")));
  }

  void searchOffersOneWayIn() {
    people(true);
    start(QStringLiteral("/search"));
    auto* field = shown<QLineEdit>(*app_, QStringLiteral("product-search-field"));
    typeText(field, QStringLiteral("二次"));
    QVERIFY(click(*app_, QStringLiteral("product-search-button")));
    auto* action = shown<QAbstractButton>(*app_, QStringLiteral("product-search-action"));
    // The text depends on the user: for the author of the product the way in is a free grant,
    // while anApprovalWithoutAccessAsksAgain expects a request for access at the same button.
    QTRY_COMPARE_WITH_TIMEOUT(action->text(), QStringLiteral("免费授予作者本人"), kBound);
    auto* report = shown<social::ReportMenuButton>(*app_, QStringLiteral("product-search-report"));
    QVERIFY(report);
    // The whole location is compared: the type of a product, its number, the path that names the
    // search, and the title in percent-encoding.
    QCOMPARE(social::reportSubmitLocation(report->target()),
             QStringLiteral("/report/"
                            "submit?type=spectrumProduct&intId=501&path=searchSpectrumProduct&title=%E4%BA%"
                            "8C%E6%AC%A1%E5%87%BD%E6%95%B0"));
    // A hit with nothing but a spectrum id is reported as a spectrum. One without any id has no
    // target, so the answer is empty and there is nothing to report.
    SpectrumProductSearchResult bare;
    bare.spectrumId = 9;
    QCOMPARE(library::searchHitReportTarget(bare)->type, UgcReportTargetType::spectrum);
    QVERIFY(!library::searchHitReportTarget(SpectrumProductSearchResult{}));
    QTest::mouseClick(action, Qt::LeftButton);
    QVERIFY(toastShown(*app_, QStringLiteral("已加入学习列表")));
    // The grant changes the button's text from the offer to the way in, and the button is looked
    // up again as the hit may be rebuilt.
    QTRY_COMPARE_WITH_TIMEOUT(shown<QAbstractButton>(*app_, QStringLiteral("product-search-action"))->text(),
                              QStringLiteral("进入学习"), kBound);
    QVERIFY(click(*app_, QStringLiteral("product-search-action")));
    // The prefix is enough here: what follows it depends on the id of the spectrum.
    QTRY_VERIFY_WITH_TIMEOUT(app_->location().startsWith(QStringLiteral("/learning/")), kBound);
  }

  // An approval whose access is gone since (the seat withdrawn): the search loads the reader's list once
  // more, and without the spectrum in it offers to ask again.
  void anApprovalWithoutAccessAsksAgain() {
    people(false);
    // The request is approved, but the test adds no access for the reader. The list of accesses
    // therefore lacks the spectrum the approval speaks of.
    social().accessRequests = {accessRequestOf(app_->server, *reader_, 7, AccessRequestStatus::approved)};
    start(QStringLiteral("/search"));
    auto loads = [&] {
      return app_->server.callCount(QStringLiteral("viewerAccess"), QStringLiteral("getAccesses"));
    };
    // The first load has to be seen before the search begins; otherwise the second one could not
    // be told from it.
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 1, kBound);
    auto* field = shown<QLineEdit>(*app_, QStringLiteral("product-search-field"));
    typeText(field, QStringLiteral("二次"));
    QVERIFY(click(*app_, QStringLiteral("product-search-button")));
    QTRY_COMPARE_WITH_TIMEOUT(loads(), 2, kBound);
    // A lookup on each use, because the button may be replaced when the state of the hit changes.
    auto action = [&] { return shown<QAbstractButton>(*app_, QStringLiteral("product-search-action")); };
    // Text and state are polled together: the offer to ask again is of use only if the button can
    // be pressed.
    QTRY_VERIFY_WITH_TIMEOUT(action()->text() == u"申请访问" && action()->isEnabled(), kBound);
    QTest::mouseClick(action(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(action()->text(), QStringLiteral("已申请"), kBound);
    // Still 2: the search has loaded the list once more, and asking for access does not add a
    // further load.
    QCOMPARE(loads(), 2);
  }
};

QTEST_MAIN(TestSocialPages)
#include "test_social_pages.moc"
