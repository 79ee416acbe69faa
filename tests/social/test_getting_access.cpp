// A reader and an author, each in a whole app of their own, on one stand-in: the reader finds the
// author's spectrum and asks for access; the author's unread dot and "访问申请" badge come live, the
// approval goes through, and the reader's review notification leads to the reader's spectra with the new
// one among them. Then the reader asks the author to be friends and the author accepts.
#include <QLineEdit>
#include <QtTest>

#include "frame/app_state/is_author.h"
#include "frame/app_state/server_holders.h"
#include "frame/app_state/social_holders.h"
#include "frame/views/tab_strip.h"
#include "social/messages_page.h"
#include "social/notification_tile.h"
#include "social_world.h"

using namespace vorlen;
using namespace vorlen::test;

class TestGettingAccess : public QObject {
  Q_OBJECT

  standin::Server server_;
  std::unique_ptr<SettingsApp> author_;
  std::unique_ptr<SettingsApp> reader_;

  social::MessagesPage* openMessages(SettingsApp& app) {
    QTest::mouseClick(hubOf(app)->tabButton(2), Qt::LeftButton);
    return shown<social::MessagesPage>(app, QStringLiteral("messages-page"));
  }

 private slots:
  void initTestCase() {
    server_.setLogging(false);
    QVERIFY(server_.listen());
  }

  void readerAsksAuthorApprovesReaderLearns() {
    author_ = std::make_unique<SettingsApp>(&server_);
    reader_ = std::make_unique<SettingsApp>(&server_);
    const auto& author = signInQuietly(*author_, QStringLiteral("13800000301"), true, false);
    const auto& reader = signInQuietly(*reader_, QStringLiteral("13900000301"), false, true);
    nameUser(server_, author, QStringLiteral("王老师"));
    nameUser(server_, reader, QStringLiteral("小李"));
    publishFor(server_, author);
    startShown({author_.get(), reader_.get()});
    // Both hubs listen to their own stream.
    QTRY_COMPARE_WITH_TIMEOUT(standin::socialDataOf(server_).subscriptionsOf(author.authUserId).size(),
                              size_t(1), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(standin::socialDataOf(server_).subscriptionsOf(reader.authUserId).size(),
                              size_t(1), kBound);
    QVERIFY(!hubOf(*author_)->unreadDotShown());
    QVERIFY(openMessages(*author_));
    auto* authorMessages = shown<social::MessagesPage>(*author_, QStringLiteral("messages-page"));
    QTest::mouseClick(authorMessages->tabs()->tabButton(1), Qt::LeftButton);
    QVERIFY(shown(*author_, QStringLiteral("contacts-link-access")));
    QVERIFY(!author_->host->findChild<QWidget*>(QStringLiteral("contacts-link-access-badge")));

    // The reader searches from the reader's spectra and asks.
    QVERIFY(click(*reader_, QStringLiteral("findSpectraButton")));
    auto* field = shown<QLineEdit>(*reader_, QStringLiteral("product-search-field"));
    QVERIFY(field);
    typeText(field, QStringLiteral("函数"));
    QVERIFY(click(*reader_, QStringLiteral("product-search-button")));
    auto* ask = shown<QAbstractButton>(*reader_, QStringLiteral("product-search-action"));
    QVERIFY(ask);
    QCOMPARE(ask->text(), QStringLiteral("申请访问"));
    QTest::mouseClick(ask, Qt::LeftButton);
    QVERIFY(toastShown(*reader_, QStringLiteral("申请已发送\n作者同意后即可学习")));
    QTRY_COMPARE_WITH_TIMEOUT(
        shown<QAbstractButton>(*reader_, QStringLiteral("product-search-action"))->text(),
        QStringLiteral("已申请"), kBound);

    // The author's dot and badge, live.
    QTRY_VERIFY_WITH_TIMEOUT(hubOf(*author_)->unreadDotShown(), kBound);
    auto* badge = shown<QLabel>(*author_, QStringLiteral("contacts-link-access-badge"));
    QVERIFY(badge);
    QCOMPARE(badge->text(), QStringLiteral("1"));
    QVERIFY(click(*author_, QStringLiteral("contacts-link-access")));
    QTRY_COMPARE_WITH_TIMEOUT(author_->location(), QStringLiteral("/access-request-management"), kBound);
    auto* title = shown<QLabel>(*author_, QStringLiteral("access-request-title"));
    QVERIFY(title && title->text().contains(QStringLiteral("小李")));
    QVERIFY(click(*author_, QStringLiteral("access-request-approve")));
    QVERIFY(toastShown(*author_, QStringLiteral("已同意访问申请")));

    // The reader's review notification leads to the reader's spectra, with the new one loaded.
    reader_->router()->pop();
    QTRY_COMPARE_WITH_TIMEOUT(reader_->location(), QStringLiteral("/"), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(hubOf(*reader_)->unreadDotShown(), kBound);
    QVERIFY(openMessages(*reader_));
    social::NotificationTile* review = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (auto* t : reader_->host->findChildren<social::NotificationTile*>()) {
            if (t->isVisible() && t->notification().type == NotificationType::accessRequestReview) review = t;
          }
          return review != nullptr;
        }(),
        kBound);
    QCOMPARE(review->notification().title, QStringLiteral("访问申请已通过"));
    QTest::mouseClick(review, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(hubOf(*reader_)->currentTab(), 1, kBound);
    state::StateContainer& readerState = containerOf(*reader_);
    QVERIFY(!readerState.read(app_state::isAuthorProvider));
    // The reader's spectra list watches the accesses; here a watcher stands in for it.
    QObject readerList;
    readerState.watch(app_state::viewerClientProvider, &readerList);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const auto* v = readerState.peek(app_state::viewerClientProvider);
          return v && !v->isLoading() && v->valueOrNull() && v->valueOrNull()->learningSpectra.size() == 1 &&
                 v->valueOrNull()->learningSpectra[0].spectrumId == kSpectrumId;
        }(),
        kBound);
    // And the search now leads into learning.
    QVERIFY(click(*reader_, QStringLiteral("findSpectraButton")));
    field = shown<QLineEdit>(*reader_, QStringLiteral("product-search-field"));
    typeText(field, QStringLiteral("函数"));
    QVERIFY(click(*reader_, QStringLiteral("product-search-button")));
    QTRY_COMPARE_WITH_TIMEOUT(
        shown<QAbstractButton>(*reader_, QStringLiteral("product-search-action"))->text(),
        QStringLiteral("进入学习"), kBound);
    reader_->router()->pop();
  }

  void readerAsksToBeFriendsAuthorAccepts() {
    QVERIFY(author_ && reader_);
    const auto& reader = *server_.sms().userOfPhone(QStringLiteral("13900000301"));
    author_->router()->go(QStringLiteral("/"));
    QTRY_COMPARE_WITH_TIMEOUT(reader_->location(), QStringLiteral("/"), kBound);
    auto* messages = openMessages(*reader_);
    QVERIFY(messages);
    messages->openAddContact();
    auto* field = shown<QLineEdit>(*reader_, QStringLiteral("add-contact-search"));
    typeText(field, QStringLiteral("王老师"));
    QVERIFY(click(*reader_, QStringLiteral("add-contact-search-button")));
    auto* found = shown(*reader_, QStringLiteral("add-contact-result"));
    QVERIFY(found);
    QVERIFY(click(*reader_, QStringLiteral("add-contact-add")));
    auto* message = shown<QLineEdit>(*reader_, QStringLiteral("add-friend-message"));
    typeText(message, QStringLiteral("  我是小李  "));
    QVERIFY(click(*reader_, QStringLiteral("add-friend-send")));
    QVERIFY(toastShown(*reader_, QStringLiteral("请求已发送\n好友请求已发送成功")));
    QCOMPARE(standin::socialDataOf(server_).friendRequests.front().message, QStringLiteral("我是小李"));

    // The author's notice comes live; the request waits on the friend requests page.
    QTRY_VERIFY_WITH_TIMEOUT(author_->host->findChild<QWidget*>(QStringLiteral("hubNotice")), kBound);
    author_->router()->push(QStringLiteral("/friend-requests"));
    QVERIFY(click(*author_, QStringLiteral("friend-request-accept")));
    QVERIFY(toastShown(*author_, QStringLiteral("操作成功，已添加对方为好友")));
    QVERIFY(shown(*author_, QStringLiteral("friend-request-accepted")));
    // The sender sees the request in front as sent, and both are contacts now.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const auto* v = containerOf(*reader_).peek(app_state::requestProvider);
          return v && v->valueOrNull() && !v->valueOrNull()->friendRequests.empty() &&
                 v->valueOrNull()->friendRequests.front().message == QStringLiteral("我是小李");
        }(),
        kBound);
    const auto& contacts = standin::socialDataOf(server_).contacts;
    QCOMPARE(std::count_if(contacts.begin(), contacts.end(),
                           [&](const Contact& c) {
                             return c.contactById == reader.userId || c.contactedId == reader.userId;
                           }),
             2);
  }

  void cleanupTestCase() {
    reader_.reset();
    author_.reset();
  }
};

QTEST_MAIN(TestGettingAccess)
#include "test_getting_access.moc"
