// Vouchers and teacher pro in the whole app against the stand-in: the "我的优惠券" sheet from the me panel
// and its enabling, a reader's way to the author role, the teacher-pro chooser with its plans and voucher,
// the purchase with its idempotency keys and the recharge offered when credits run short.
#include "account/benefit_holders.h"
#include "endpoints.h"
#include "frame/startup/error_hooks.h"
#include "frame/views/kit_button.h"
#include "payments/author_subscription.h"
#include "payments/payment_hooks.h"
#include "payments/recharge_dialog.h"
#include "payments/vouchers_sheet.h"
#include "payments_app.h"
#include "spectrum/workspace/workspace_neighbours.h"
#include "stand_in_account.h"
#include "stand_in_workspace.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

// Builds a voucher whose status is available whatever its expiry. Without daysLeft, expiresAt
// stays unset, meaning a voucher that doesn't run out. A negative number gives a past expiry on a
// voucher that still counts as available, which is what the refused-enabling test needs.
AccountBenefitVoucher voucher(qint64 id, BenefitVoucherKind kind, std::optional<int> daysLeft) {
  AccountBenefitVoucher v;
  v.id = id;
  v.authUserId = Uuid::generate();
  v.kind = kind;
  v.status = BenefitVoucherStatus::available;
  v.sourceKind = BenefitVoucherSourceKind::newAuthorRegistration;
  v.sourceRef = QStringLiteral("seed");
  v.createdAt = Timestamp::now();
  v.updatedAt = v.createdAt;
  // The product is taken in 64 bits. For example, 3 gives an expiry 259200 seconds after now, and
  // -1 gives one 86400 seconds before it.
  if (daysLeft) v.expiresAt = Timestamp::now() + Duration::fromSeconds(qint64(*daysLeft) * 86400);
  return v;
}

}  // namespace

class TestVouchersAndSubscription : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;

  // A reference into the server's own list, so assigning to it seeds the account and reading it
  // later shows what the server has recorded. Indexes follow the seeding order, not the order of
  // cards on the sheet.
  std::vector<AccountBenefitVoucher>& vouchers() { return standin::accountDataOf(app_->server).vouchers; }
  // Returns the object names of the cards, not their visible captions, in the order findChildren
  // walks the page. Comparing the whole list therefore checks the sorting as well as which
  // vouchers are present.
  QStringList cardTitles() {
    QStringList out;
    for (auto* page : app_->host->findChildren<payments::MyVouchersPage*>()) {
      for (QWidget* card : page->findChildren<QWidget*>()) {
        // isHidden() is true only for a card that is itself hidden, not for one whose parents
        // aren't on screen yet. A card can therefore be listed here before it can be clicked.
        if (!card->objectName().startsWith(QStringLiteral("benefit_voucher_card_")) || card->isHidden())
          continue;
        out << card->objectName();
      }
    }
    return out;
  }
  // Starts the activation and returns while it is still running, with the chooser open. The
  // outcome completes only once the chooser is answered: true after a voucher or a purchase, false
  // after a cancel. Without a message the chooser shows its default text.
  std::shared_ptr<Outcome<bool>> activate(std::optional<QString> message = std::nullopt) {
    auto result = start(payments::activateAuthorSubscription(app_->router()->currentPage(),
                                                             *app_->account().client, message));
    app_->waitForDialog(QStringLiteral("subscription-chooser-dialog"));
    return result;
  }
  // Reads the buttons subscription_plan_0, subscription_plan_1 and so on, stopping at the first
  // index with no button. The indexes must run without a gap, and with no such button in the open
  // dialog the list is empty.
  QStringList planLabels() {
    QStringList out;
    for (int i = 0;; ++i) {
      auto* button = buttonInOpenDialog(QStringLiteral("subscription_plan_%1").arg(i));
      if (!button) return out;
      out << button->text();
    }
  }
  // Takes the idempotency key out of the raw body of each purchase call, in the order the server
  // logged them. The size of the list is thus also the number of purchases tried, refused ones
  // included.
  QStringList sentKeys() {
    QStringList keys;
    for (const auto& call : app_->server.calls()) {
      if (call.method != QLatin1String("purchaseAuthorSubscription")) continue;
      keys << QString::fromStdString(parseJson(call.rawBody).at("idempotencyKey").get<std::string>());
    }
    return keys;
  }

 private slots:
  // Qt Test runs this before each test function and again for each data row, so seeded vouchers,
  // balances and logged calls don't carry over from one run to the next.
  void init() { app_ = std::make_unique<PaymentsApp>(); }
  void cleanup() { app_.reset(); }

  void voucherSheetFromTheMePanel_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // The vouchers are seeded as 1, 2, 3 with 3 days, no expiry and 1 day left. The sheet must put
  // the soonest expiry first and the one without expiry last, hence 3, 1, 2.
  void voucherSheetFromTheMePanel() {
    QFETCH(QString, theme);
    app_->theme = theme;
    vouchers() = {voucher(1, BenefitVoucherKind::authorToolsSubscriptionDays7, 3),
                  voucher(2, BenefitVoucherKind::classSmallSubscriptionDays14, std::nullopt),
                  voucher(3, BenefitVoucherKind::authorToolsSubscriptionDays14, 1)};
    app_->signInAuthor();
    app_->startShown();
    app_->openMePanelByTap();
    app_->click(QStringLiteral("me-vouchers"));
    QTRY_COMPARE_WITH_TIMEOUT(
        cardTitles(),
        (QStringList{"benefit_voucher_card_3", "benefit_voucher_card_1", "benefit_voucher_card_2"}), kBound);
    app_->check(QStringLiteral("my-vouchers-sheet"));
    app_->clearToasts();
    // The sheet may still be settling in: its cards exist before they are visible.
    QWidget* card = nullptr;
    // The assignment sits inside the retried condition, so the pointer is looked up again on each
    // try until the card is visible.
    QTRY_VERIFY_WITH_TIMEOUT((card = app_->shown<QWidget>(QStringLiteral("benefit_voucher_card_3"))), kBound);
    // Searched for inside the card, because the button's name is not tied to a voucher id; a
    // search of the whole sheet could find another card's button.
    QAbstractButton* enable = card->findChild<QAbstractButton*>(QStringLiteral("voucher_enable_button"));
    QVERIFY(enable);
    QCOMPARE(enable->text(), QStringLiteral("立即启用"));
    QTest::mouseClick(enable, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("作者订阅券已生效")), kBound);
    // Reloaded: the enabled voucher is gone.
    QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), (QStringList{"benefit_voucher_card_1", "benefit_voucher_card_2"}),
                              kBound);
    // Index 2 is voucher 3, the last one seeded. This confirms that the server redeemed it and
    // that the card wasn't merely removed from the sheet.
    QCOMPARE(vouchers()[2].status, BenefitVoucherStatus::redeemed);
  }

  void refusedEnablingKeepsTheVoucher() {
    // Expired a day ago but still marked available, so the sheet lists it and the refusal comes
    // only when enabling is tried.
    AccountBenefitVoucher expired = voucher(4, BenefitVoucherKind::authorToolsSubscriptionDays7, -1);
    vouchers() = {expired};
    app_->signInAuthor();
    app_->startShown();
    start(payments::showMyVouchersSheet(app_->router()->currentPage(), nullptr));
    app_->click(QStringLiteral("voucher_enable_button"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("优惠券已使用或已过期")), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(cardTitles(), QStringList{"benefit_voucher_card_4"}, kBound);
  }

  void anEnablingFailureGoesToTheCrashRecorder() {
    vouchers() = {voucher(7, BenefitVoucherKind::authorToolsSubscriptionDays7, 3)};
    // Makes the redeem call fail outright, unlike the refusal of an expired voucher, which ends in
    // a toast. The key is the service name and the method name joined by a dot.
    app_->payments().failing.insert(QStringLiteral("spectrumAccess.redeemBenefitVoucher"));
    QStringList recorded;
    ErrorHooks::install(
        [&recorded](const QString& error, const std::optional<QString>&) { recorded << error; });
    app_->signInAuthor();
    app_->startShown();
    start(payments::showMyVouchersSheet(app_->router()->currentPage(), nullptr));
    app_->click(QStringLiteral("voucher_enable_button"));
    QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, kBound);
    // A handler that does nothing takes over here, as the one above writes into a list local to
    // this function.
    ErrorHooks::install([](const QString&, const std::optional<QString>&) {});
    // The mark is cleared: the voucher can be tried again.
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown(QStringLiteral("voucher_enable_button")) &&
                                 app_->shown(QStringLiteral("voucher_enable_button"))->isEnabled(),
                             kBound);
  }

  void aReaderIsOfferedTheAuthorRoleFirst_data() { addLookRows(); }
  // The signed-in account lacks the author role, so the voucher is listed but its button is
  // disabled and says why. The way forward is the sheet's other button, which leads to the
  // confirmation dialog.
  void aReaderIsOfferedTheAuthorRoleFirst() {
    QFETCH(QString, theme);
    app_->theme = theme;
    vouchers() = {voucher(1, BenefitVoucherKind::classSmallSubscriptionDays14, 5)};
    app_->signInAuthor(false, true);
    app_->startShown();
    start(payments::showMyVouchersSheet(app_->router()->currentPage(), nullptr));
    QAbstractButton* enable = app_->waitFor(QStringLiteral("voucher_enable_button"));
    QCOMPARE(enable->text(), QStringLiteral("开通教师后可启用"));
    QVERIFY(!enable->isEnabled());
    app_->check(QStringLiteral("my-vouchers-sheet-reader"));
    app_->click(QStringLiteral("voucher_become_author_button"));
    app_->waitForDialog(QStringLiteral("become-author-dialog"));
    app_->click(QStringLiteral("become-author-confirm"));
    // The author role arrives: the sheet's button can enable the voucher now.
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().filter(QStringLiteral("已开通教师身份")).size() == 1, kBound);
  }

  void emptySheet() {
    // An empty list must give the sheet's own empty notice rather than a page with no content.
    vouchers() = {};
    app_->signInAuthor();
    app_->startShown();
    start(payments::showMyVouchersSheet(app_->router()->currentPage(), nullptr));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QLabel>(QStringLiteral("my_vouchers_empty")), kBound);
    QCOMPARE(app_->textOf(QStringLiteral("my_vouchers_empty")), QStringLiteral("暂无可用优惠券"));
  }

  void chooserOffersTheQuotedPlansAndTheEarliestVoucher_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // Both vouchers are for author tools, with 9 and 2 days left. The chooser offers a single one,
  // the soonest to expire, so the button must name the 7-day voucher although the 14-day one was
  // seeded first.
  void chooserOffersTheQuotedPlansAndTheEarliestVoucher() {
    QFETCH(QString, theme);
    app_->theme = theme;
    vouchers() = {voucher(1, BenefitVoucherKind::authorToolsSubscriptionDays14, 9),
                  voucher(2, BenefitVoucherKind::authorToolsSubscriptionDays7, 2)};
    app_->signInAuthor();
    app_->startShown();
    auto result = activate();
    QCOMPARE(planLabels(), (QStringList{QStringLiteral("月付：300.00 额度 / 30 天"),
                                        QStringLiteral("半年付：1200.00 额度 / 180 天")}));
    QCOMPARE(buttonInOpenDialog(QStringLiteral("subscription_use_voucher"))->text(),
             QStringLiteral("使用 7 天专业体验券"));
    QCOMPARE(app_->textOf(QStringLiteral("subscription_message")),
             QStringLiteral("讲解演示需要有效的教师专业版。7 天专业体验只开讲解演示，不加人数。"));
    app_->check(QStringLiteral("subscription-chooser"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_use_voucher")), Qt::LeftButton);
    QVERIFY(waitDone(*result, kBound));
    QVERIFY(result->get());
    // Index 1 is the voucher with 2 days left, so the one redeemed is the one the button named.
    QCOMPARE(vouchers()[1].status, BenefitVoucherStatus::redeemed);
  }

  void plansFallBackWhenTheQuoteHasNoTeacherTools() {
    // The only quoted plan belongs to another feature set. The chooser must ignore it and still
    // offer two plans instead of an empty choice.
    app_->payments().quote.plans = {{.featureSet = AuthorServiceFeatureSet::classSmall,
                                     .plan = AuthorSubscriptionPlan::monthly,
                                     .subscriptionPoints = 1,
                                     .durationDays = 1}};
    app_->signInAuthor();
    app_->startShown();
    auto result = activate(QStringLiteral("开放学生查看需要教师专业版"));
    QCOMPARE(planLabels().size(), 2);
    QCOMPARE(app_->textOf(QStringLiteral("subscription_message")),
             QStringLiteral("开放学生查看需要教师专业版"));
    // No voucher was seeded in this test, so the voucher button must be absent, not just disabled.
    QVERIFY(!buttonInOpenDialog(QStringLiteral("subscription_use_voucher")));
    // Background calls (the inbox, the streams) may come meanwhile; a cancel buys and redeems nothing.
    const auto orders = [&] {
      // Adding the two counts is enough, since a sum of zero means that neither call was made.
      return app_->server.callCount(QStringLiteral("spectrumAccess"),
                                    QStringLiteral("purchaseAuthorSubscription")) +
             app_->server.callCount(QStringLiteral("spectrumAccess"), QStringLiteral("redeemBenefitVoucher"));
    };
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_cancel")), Qt::LeftButton);
    QVERIFY(waitDone(*result, kBound));
    QVERIFY(!result->get());
    QCOMPARE(orders(), 0);
  }

  void aSingleQuotedPlanIsOfferedAlone() {
    // The quote holds one matching plan with deliberately odd figures, 99 points and 1 day. The
    // label is still expected to read 1200.00 and 180 days, so its numbers follow the kind of plan
    // and not these fields.
    app_->payments().quote.plans = {{.featureSet = AuthorServiceFeatureSet::authorTools,
                                     .plan = AuthorSubscriptionPlan::halfYearly,
                                     .subscriptionPoints = 99,
                                     .durationDays = 1}};
    app_->signInAuthor();
    app_->startShown();
    auto result = activate();
    QCOMPARE(planLabels(), QStringList{QStringLiteral("半年付：1200.00 额度 / 180 天")});
    // The cast is unchecked and relies on plan buttons being KitButtons. The lone plan must
    // already have the primary look although nobody has tapped it.
    QCOMPARE(
        static_cast<views::KitButton*>(buttonInOpenDialog(QStringLiteral("subscription_plan_0")))->variant(),
        views::ButtonVariant::primary);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_cancel")), Qt::LeftButton);
    QVERIFY(waitDone(*result, kBound));
  }

  // Plan 1 is the half-yearly one at 1200.00, far above what the account can pay. The purchase is
  // refused, the recharge dialog opens over the flow, and going back from it ends the activation
  // with false.
  void purchaseShortOfCreditsOffersTheRecharge() {
    app_->signInAuthor();
    app_->startShown();
    auto result = activate();
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_plan_1")), Qt::LeftButton);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_buy")), Qt::LeftButton);
    // The seeded 123.45 holds no purchased credits at all.
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    // The balance shown is the purchased part only, which is why it reads 0.00 although the
    // account holds other credits.
    QCOMPARE(app_->textOf(QStringLiteral("recharge_balance_amounts")),
             QStringLiteral("额度：0.00\n本次操作需要：1200.00 额度"));
    app_->click(QStringLiteral("recharge_back_button"));
    QVERIFY(waitDone(*result, kBound));
    QVERIFY(!result->get());
    // One purchase was tried, none repeated after the recharge.
    QCOMPARE(sentKeys().size(), 1);
  }

  void purchasesSendNewKeysAndAReusedOneIsRefused() {
    app_->signInAuthor();
    // Amounts are in hundredths of a credit: 500000 is 5000.00, enough for both monthly purchases
    // at 300.00 each.
    standin::socialDataOf(app_->server).balanceOfPhone(kAuthorPhone)->commercialBalance = 500000;
    standin::socialDataOf(app_->server).balanceOfPhone(kAuthorPhone)->balance = 500000;
    app_->startShown();
    for (int i = 0; i < 2; ++i) {
      auto result = activate();
      // No plan is tapped first, so this buys the preselected one, which the balance check below
      // shows to be the monthly plan.
      QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_buy")), Qt::LeftButton);
      QVERIFY(waitDone(*result, kBound));
      QVERIFY(result->get());
    }
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("教师专业版已生效")), kBound);
    const QStringList keys = sentKeys();
    QCOMPARE(keys.size(), 2);
    QVERIFY(keys[0] != keys[1]);
    for (const QString& key : keys) {
      QVERIFY(key.startsWith(QStringLiteral("author-subscription:")));
      // The prefix "author-subscription:" is 20 characters long, so mid(20) is the rest of the
      // key, which must parse as a UUID.
      QVERIFY(Uuid::parse(key.mid(20)).has_value());
    }
    // Two purchases at 30000 leave 440000. This is checked before the repeated key is sent, so
    // that call has no part in the sum.
    QCOMPARE(standin::socialDataOf(app_->server).balanceOfPhone(kAuthorPhone)->commercialBalance,
             500000 - 2 * 30000);
    // The stand-in refuses a key it has seen, as the server does.
    auto again = run(app_->account().client->endpoints().spectrumAccess.purchaseAuthorSubscription(
                         AuthorSubscriptionPlan::monthly, AuthorServiceFeatureSet::authorTools, keys[0], 100),
                     kBound);
    // Checking done as well tells a refusal from a call that was still waiting when the time ran
    // out.
    QVERIFY(again->done);
    QVERIFY(again->error);
  }

  // Reaches the same chooser through the provider the workspace uses, and expects the same default
  // text as activate() without a message.
  void workspaceNeighbourOpensTheActivation() {
    app_->signInAuthor();
    app_->startShown();
    const auto neighbours = app_->container().read(workspace::workspaceNeighboursProvider);
    auto result = start(neighbours->activateAuthorSubscription(app_->router()->currentPage(), QString()));
    app_->waitForDialog(QStringLiteral("subscription-chooser-dialog"));
    QCOMPARE(app_->textOf(QStringLiteral("subscription_message")),
             QStringLiteral("讲解演示需要有效的教师专业版。7 天专业体验只开讲解演示，不加人数。"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_cancel")), Qt::LeftButton);
    QVERIFY(waitDone(*result, kBound));
    QVERIFY(!result->get());
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestVouchersAndSubscription)
#include "test_vouchers_and_subscription.moc"
