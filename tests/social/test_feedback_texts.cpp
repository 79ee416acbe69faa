// How cases and messages read: mentions stripped from message texts, tag names, card and message times,
// stage labels and the brief's percentage.
#include <QtTest>

#include "social/feedback_texts.h"

using namespace vorlen;
using namespace vorlen::social;

namespace {

// Builds the moment in the machine's own time zone, so the expected texts hold wherever the test
// runs.
Timestamp localAt(const QDate& date, const QTime& time) {
  return Timestamp::fromQDateTime(QDateTime(date, time, Qt::LocalTime));
}

}  // namespace

// Calls the text functions directly with fixed input, mostly as data rows of input and expected
// text.
class FeedbackTextsTest : public QObject {
  Q_OBJECT
 private slots:
  void stripMentions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("at-tag with attributes") << R"(<at user_id="ou_1" name="a">张三</at> 你好)"
                                            << "你好";
    // The tag's name matches in any letter case, and its content may contain a line break.
    QTest::newRow("at-tag across lines, any case") << "<AT id=1>李\n四</At>请看"
                                                   << "请看";
    QTest::newRow("user placeholder") << "@_user_12 谢谢"
                                      << "谢谢";
    // The full-width comma ends the mention and stays in the text.
    QTest::newRow("bot mention before a full-width comma") << "@机器人，帮我看看"
                                                           << "，帮我看看";
    // The blanks on both sides of the removed mention become one.
    QTest::newRow("bot mention as a word") << "请 @Bot 看一下"
                                           << "请 看一下";
    // "@bot" right after a letter is part of an address, not a mention.
    QTest::newRow("bot inside a word stays") << "mail@bot.cn"
                                             << "mail@bot.cn";
    QTest::newRow("blanks collapse") << "  第一行\n\n第二行\t 结束 "
                                     << "第一行 第二行 结束";
    // The blanks left between the removed mentions are trimmed too, so nothing remains.
    QTest::newRow("nothing but mentions") << "<at>x</at> @_user_3 @bot"
                                          << "";
  }
  void stripMentions() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // The qualifier is needed: inside this class the plain name finds the test slot, which hides
    // the function.
    QCOMPARE(social::stripMentions(text), shown);
  }

  void tags_data() {
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("shown");
    // Pieces that are blank after trimming are dropped; with none left the text is the one for no
    // tags.
    QTest::newRow("blank and comma") << " ,"
                                     << "未标注";
    // Pieces are trimmed and keep their order, and an unknown tag is shown as it was written.
    QTest::newRow("known and custom") << "bug , feature,custom"
                                      << "缺陷、新功能、custom";
    QTest::newRow("letter case counts") << "Bug"
                                        << "Bug";
    QTest::newRow("empty") << ""
                           << "未标注";
  }
  void tags() {
    QFETCH(QString, csv);
    QFETCH(QString, shown);
    QCOMPARE(formatFeedbackTags(csv), shown);
  }

  void caseTime_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("shown");
    // Must be the same day as the fixed now in caseTime.
    const QDate today(2026, 3, 10);
    QTest::newRow("today just after midnight") << QDateTime(today, QTime(0, 5)) << "今天 00:05";
    // Only 14 hours and 1 minute before now, yet "yesterday": the calendar day decides, not the
    // time passed.
    QTest::newRow("yesterday late") << QDateTime(today.addDays(-1), QTime(23, 59)) << "昨天 23:59";
    // Day and month have no leading zero, while hours and minutes do.
    QTest::newRow("earlier") << QDateTime(QDate(2026, 3, 7), QTime(9, 5)) << "3/7 09:05";
  }
  void caseTime() {
    QFETCH(QDateTime, when);
    QFETCH(QString, shown);
    // Passed in rather than read from the clock, so the rows stay true on any day.
    const QDateTime now(QDate(2026, 3, 10), QTime(14, 0));
    QCOMPARE(formatCaseTime(Timestamp::fromQDateTime(when), now), shown);
  }

  // Seconds are cut off, not rounded: 09:05:31.250 stays 09:05.
  void messageTimeIsDateAndMinutes() {
    QCOMPARE(formatMessageTime(localAt(QDate(2026, 3, 7), QTime(9, 5, 31, 250))),
             QStringLiteral("2026-03-07 09:05"));
  }

  void stagesAndRoles() {
    QCOMPARE(feedbackStatusLabel(FeedbackCaseStatus::supportActive), QStringLiteral("处理中"));
    QCOMPARE(feedbackStatusLabel(FeedbackCaseStatus::archived), QStringLiteral("已结束"));
    QCOMPARE(feedbackStatusVariant(FeedbackCaseStatus::triageReview2), BadgeVariant::destructive);
    QCOMPARE(feedbackStatusVariant(FeedbackCaseStatus::testingReview), BadgeVariant::primary);
    QCOMPARE(feedbackStatusVariant(FeedbackCaseStatus::devBacklog), BadgeVariant::secondary);
    QCOMPARE(feedbackRoleLabel(FeedbackRole::triager), QStringLiteral("整理员"));
  }

  void completeness_data() {
    QTest::addColumn<double>("score");
    QTest::addColumn<int>("percent");
    QTest::newRow("half") << 0.5 << 50;
    QTest::newRow("complete") << 1.0 << 100;
    QTest::newRow("none") << 0.0 << 0;
    // 0.666 is 66.6 percent and rounds to 67; cutting off would give 66.
    QTest::newRow("rounded") << 0.666 << 67;
  }
  void completeness() {
    QFETCH(double, score);
    QFETCH(int, percent);
    QCOMPARE(completenessPercent(score), percent);
  }
};

// Runs without an application object, as nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(FeedbackTextsTest)
#include "test_feedback_texts.moc"
