// The rate table's first line from the signed-in author's consumption overview, loaded from the stand-in
// while the table is shown: the usage line for an author, the policy alone for a reader, a failing server
// or no session; and the stand-in's own rules for the call.
#include <QLabel>
#include <QtTest>

#include "../frame/app_state/signed_in_world.h"
#include "await_task.h"
#include "dialogs.h"
#include "media/views/author_monthly_quota.h"
#include "payments/author_consumption.h"
#include "stand_in_analytics.h"

using namespace vorlen;

namespace {

const QString kPolicy = QStringLiteral(
    "每月制作额度 100.00，只用于制作与上传；AI 建谱费不占用该额度。体验额度与每月 Agent "
    "额度不能买订阅或名额。超出部分按定价从余额扣除。");

QString quotaLineOf(QWidget* dialog) {
  auto* label = dialog->findChild<QLabel*>(QStringLiteral("rates-quota"));
  return label ? label->text() : QString();
}

}  // namespace

class AuthorQuotaTest : public QObject {
  Q_OBJECT

  // Opens the rate table over a window of the world's container; answers its quota line once the
  // overview settled (loaded or failed), then closes it.
  static QString shownQuotaLine(test::SignedInWorld& world) {
    QWidget window;
    window.resize(720, 760);
    window.show();
    auto closed =
        test::start(media::showMediaRateTable(&window, media::authorMonthlyQuota(*world.container)));
    QWidget* dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = test::openDialogNamed("media-rate-dialog")) != nullptr; },
                         5000))
      return QStringLiteral("no dialog");
    // The table opened before any answer could come: it starts with the policy alone.
    const QString first = quotaLineOf(dialog);
    if (first != kPolicy) return QStringLiteral("started with ") + first;
    (void)QTest::qWaitFor(
        [&] {
          const auto* value = world.container->peek(payments::authorConsumptionProvider);
          return !value || !value->isLoading();
        },
        5000);
    QCoreApplication::processEvents();
    const QString shown = quotaLineOf(dialog);
    QTest::mouseClick(test::buttonInOpenDialog("rates-done"), Qt::LeftButton);
    (void)test::waitDone(*closed, 5000);
    return shown;
  }

 private slots:
  void anAuthorSeesTheMonthlyPoolOnceItLoads() {
    test::SignedInWorld world;
    world.server.auth().addUser(test::kMe, {QStringLiteral("author")});
    QCOMPARE(shownQuotaLine(world), "每月制作额度：已用 42.00 / 100.00。" + kPolicy);
    // Each table loads afresh: the pool used in between shows the next time.
    standin::analyticsDataOf(world.server).seeded.monthlyFreePoolUsed = 9950;
    QCoreApplication::processEvents();
    QCOMPARE(shownQuotaLine(world), "每月制作额度：已用 99.50 / 100.00。" + kPolicy);
  }

  void withoutAnOverviewThePolicyStandsAlone_data() {
    QTest::addColumn<QString>("caller");
    QTest::newRow("reader") << "reader";
    QTest::newRow("server failing") << "failing";
    QTest::newRow("signed out") << "signed out";
  }
  void withoutAnOverviewThePolicyStandsAlone() {
    QFETCH(QString, caller);
    test::SignedInWorld world(caller != "signed out");
    if (caller == "failing") {
      world.server.auth().addUser(test::kMe, {QStringLiteral("author")});
      standin::analyticsDataOf(world.server).failing.insert(QStringLiteral("getConsumptionStats"));
    }
    QCOMPARE(shownQuotaLine(world), kPolicy);
    const bool called = std::any_of(world.server.calls().begin(), world.server.calls().end(),
                                    [](const auto& call) { return call.method == u"getConsumptionStats"; });
    QCOMPARE(called, caller != "signed out");
  }

  // The stand-in answers authors only, in hundredths at scale 100 and whole points at scale 1, with the
  // author's live balance.
  void theStandInAnswersAuthorsAtTheirScale() {
    test::SignedInWorld world;
    auto& analytics = world.client->endpoints().authorAnalytics;
    std::optional<ErrorType> refusal;
    try {
      (void)test::runTask(analytics.getConsumptionStats(100));
    } catch (const WireException& e) {
      if (const auto* record = e.as<ServerException>()) refusal = record->errorType;
    }
    QCOMPARE(refusal, std::optional(ErrorType::InsufficientRoleError));
    world.server.auth().addUser(test::kMe, {QStringLiteral("author")});
    const ConsumptionOverview hundredths = test::runTask(analytics.getConsumptionStats(100));
    QCOMPARE(hundredths.monthlyFreePoolLimit, 10000);
    QCOMPARE(hundredths.currentBalance, world.social().balanceOf(test::kMe).balance);
    const ConsumptionOverview points = test::runTask(analytics.getConsumptionStats(1));
    QCOMPARE(points.monthlyFreePoolUsed, 42);
    QCOMPARE(points.breakdownByType.size(), hundredths.breakdownByType.size());
  }
};

QTEST_MAIN(AuthorQuotaTest)
#include "test_author_quota.moc"
