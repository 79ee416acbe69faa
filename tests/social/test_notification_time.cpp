// Day groups and time labels of the inbox around midnight, the minute and hour steps, other years, and
// the approved review.
#include <QtTest>

#include "social/notification_time.h"

using namespace vorlen;
using namespace vorlen::social;

namespace {

// 10:30 local time on 12 March 2026.
const QDateTime kNow(QDate(2026, 3, 12), QTime(10, 30));

// The title matters only to the tests that tell notifications apart or judge the title, hence the
// default. createdAt goes through the same conversion from local time as in labels.
AppNotification at(const QDateTime& local, const QString& title = QStringLiteral("t")) {
  AppNotification n;
  n.title = title;
  n.createdAt = Timestamp::fromQDateTime(local);
  return n;
}

}  // namespace

// The labels and the groups take the present as an argument, so with kNow the results do not
// depend on when the tests run.
class TestNotificationTime : public QObject {
  Q_OBJECT
 private slots:
  void labels_data() {
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QString>("label");
    QTest::newRow("30 seconds ago") << kNow.addSecs(-30) << "刚刚";
    // A creation time ahead of kNow, as clocks that differ can give, gets the label of the newest
    // step rather than a negative count.
    QTest::newRow("in the future") << kNow.addSecs(120) << "刚刚";
    QTest::newRow("90 seconds ago") << kNow.addSecs(-90) << "1 分钟前";
    // 59 * 60 + 59 is 3599 seconds, one short of the hour step; minutes are cut off, not rounded,
    // so it reads 59.
    QTest::newRow("59:59 ago") << kNow.addSecs(-(59 * 60 + 59)) << "59 分钟前";
    QTest::newRow("3 h 5 min ago") << kNow.addSecs(-(3 * 3600 + 5 * 60)) << "3 小时前";
    // From 00:01 to 10:30 are 10 hours 29 minutes, cut to 10.
    QTest::newRow("00:01 today") << QDateTime(kNow.date(), QTime(0, 1)) << "10 小时前";
    // This is 10 hours 31 minutes ago, hardly more than the row above, yet it gets a date: the
    // calendar day decides, not the elapsed time.
    QTest::newRow("23:59 yesterday") << QDateTime(kNow.date().addDays(-1), QTime(23, 59)) << "3/11";
    // Outside the present year the date carries its year.
    QTest::newRow("last year") << QDateTime(QDate(2025, 3, 7), QTime(9, 0)) << "2025/3/7";
  }
  void labels() {
    QFETCH(QDateTime, created);
    QFETCH(QString, label);
    QCOMPARE(formatNotificationTime(Timestamp::fromQDateTime(created), kNow), label);
  }

  void groupsSplitAtLocalMidnight() {
    // The entry from yesterday stands between the two others, so the first group has to collect
    // across it. It holds "future" and then "early", in the order of the input, which is why
    // "early" is at index 1.
    const std::vector<AppNotification> list{
        at(kNow.addSecs(60), QStringLiteral("future")),
        at(QDateTime(kNow.date().addDays(-1), QTime(23, 59)), QStringLiteral("late")),
        at(QDateTime(kNow.date(), QTime(0, 1)), QStringLiteral("early"))};
    const auto groups = groupNotificationsByDay(list, kNow);
    QCOMPARE(groups.size(), size_t(2));
    QCOMPARE(groups[0].section, NotificationDaySection::today);
    QCOMPARE(groups[0].notifications.size(), size_t(2));
    QCOMPARE(groups[0].notifications[1].title, QStringLiteral("early"));
    QCOMPARE(groups[1].section, NotificationDaySection::earlier);
    QCOMPARE(groups[1].notifications[0].title, QStringLiteral("late"));
    QCOMPARE(textForm(NotificationDaySection::earlier), QStringLiteral("NotificationDaySection.earlier"));
    // An empty list gives no groups at all, not two empty ones.
    QVERIFY(groupNotificationsByDay({}, kNow).empty());
    // Only an earlier group when nothing is from today.
    QCOMPARE(groupNotificationsByDay({list[1]}, kNow).front().section, NotificationDaySection::earlier);
  }

  void approvedReviews_data() {
    QTest::addColumn<int>("status");  // -1: none
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("approved");
    QTest::newRow("approved") << int(AccessRequestStatus::approved) << "x" << true;
    // The title contains the words for a pass, but a status that is present outweighs it.
    QTest::newRow("rejected despite the title") << int(AccessRequestStatus::rejected) << "已通过" << false;
    // Without a status the title decides, and spaces around it do no harm.
    QTest::newRow("no status, title says so") << -1 << "  访问申请已通过 " << true;
    QTest::newRow("no status, other title") << -1 << "访问申请未通过" << false;
  }
  void approvedReviews() {
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(bool, approved);
    AppNotification n = at(kNow, title);
    // A negative number leaves the optional status unset; -1 is the data table's way to say so.
    if (status >= 0) n.accessRequestStatus = AccessRequestStatus(status);
    QCOMPARE(isApprovedReviewNotification(n), approved);
  }
};

// Nothing here makes a widget, so the core application is enough.
QTEST_GUILESS_MAIN(TestNotificationTime)
#include "test_notification_time.moc"
