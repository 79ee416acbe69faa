// A reader's access approval that the server refuses, in the whole app against the stand-in: short of
// credits it opens the recharge dialog with the server's figures, without teacher pro it opens the
// activation; either way the server's message is not toasted over the prompt, and the request stays.
#include "payments_app.h"
#include "social_world.h"

using namespace vorlen;
using namespace vorlen::test;

class TestGrantRefusals : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;

  // The signed-in author's product with a reader's pending request, approved under the refusal.
  void approveRefused(const GrantAccessResult& refusal) {
    const auto& author = app_->signInAuthor();
    const auto& reader = app_->server.sms().addPhoneUser(QStringLiteral("13900007777"), false, true);
    nameUser(app_->server, reader, QStringLiteral("小李"));
    publishFor(app_->server, author);
    auto& social = standin::socialDataOf(app_->server);
    // Replaces the whole list, so one approve button is on the page and the click by name cannot
    // hit another request.
    social.accessRequests = {accessRequestOf(app_->server, reader, 41, AccessRequestStatus::pending)};
    social.grantRefusal = refusal;
    app_->startShown(QStringLiteral("/access-request-management"));
    // click waits until the button is visible and enabled, so the page's loading needs no wait of
    // its own.
    app_->click(QStringLiteral("access-request-approve"));
  }

 private slots:
  void init() { app_ = std::make_unique<PaymentsApp>(); }
  void cleanup() { app_.reset(); }

  void shortOfCreditsOpensTheRecharge_data() {
    QTest::addColumn<bool>("purchasedOnly");
    QTest::addColumn<bool>("withPurchasedFigure");
    QTest::addColumn<QString>("amounts");
    // The purchased figure is sent here too, yet the general balance is expected: the error code
    // decides which figure is shown, not its presence. Amounts are in hundredths, so 800 reads
    // 8.00 and 30000 reads 300.00.
    QTest::newRow("credits") << false << true << "当前余额：8.00\n本次操作需要：300.00";
    // With the purchased code the 1250 becomes 12.50, and both the label and the unit change.
    QTest::newRow("purchased credits") << true << true << "额度：12.50\n本次操作需要：300.00 额度";
    // Without the purchased figure the whole balance is all there is to show.
    QTest::newRow("purchased credits, no figure") << true << false << "当前余额：8.00\n本次操作需要：300.00";
  }
  void shortOfCreditsOpensTheRecharge() {
    QFETCH(bool, purchasedOnly);
    QFETCH(bool, withPurchasedFigure);
    QFETCH(QString, amounts);
    const GrantAccessErrorCode code = purchasedOnly ? GrantAccessErrorCode::insufficientCommercialBalance
                                                    : GrantAccessErrorCode::insufficientBalance;
    // Left out altogether rather than sent as 0, since a zero would be a figure of its own.
    const std::optional<qint64> commercialBalance =
        withPurchasedFigure ? std::optional<qint64>(1250) : std::nullopt;
    const QString message = QStringLiteral("余额不足，请先充值");
    approveRefused({.success = false,
                    .errorCode = code,
                    .errorMessage = message,
                    .requiredPoints = 30000,
                    .currentBalance = 800,
                    .currentCommercialBalance = commercialBalance});
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    // Read once without a retry: the amounts must be there as soon as the dialog is visible.
    QCOMPARE(app_->textOf(QStringLiteral("recharge_balance_amounts")), amounts);
    app_->click(QStringLiteral("recharge_back_button"));
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("recharge-dialog")), kBound);
    QVERIFY(app_->waitFor(QStringLiteral("access-request-approve")));  // still pending
    // Looked at last, after the dialog has come and gone, so a toast that follows the prompt is
    // caught as well.
    QVERIFY(!app_->toasts().contains(message));
  }

  void noTeacherProOpensTheActivation() {
    const QString message = QStringLiteral("需要教师专业版");
    approveRefused({.success = false,
                    .errorCode = GrantAccessErrorCode::authorSubscriptionRequired,
                    .errorMessage = message});
    app_->waitForDialog(QStringLiteral("subscription-chooser-dialog"));
    // The chooser shows its own text on places and trial vouchers, not the message that came with
    // the refusal.
    QCOMPARE(app_->textOf(QStringLiteral("subscription_message")),
             QStringLiteral("开放学生查看：免费 2 人、小班 20 人、专业 120 人。体验券不加人数。学生 0 "
                            "元。7 天专业体验券只开讲解演示，不加人数。"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("subscription_cancel")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("subscription-chooser-dialog")), kBound);
    QVERIFY(app_->waitFor(QStringLiteral("access-request-approve")));
    QVERIFY(!app_->toasts().contains(message));
  }

  void otherRefusalsKeepTheServersMessage() {
    const QString message = QStringLiteral("该读者已有访问权限");
    approveRefused(
        {.success = false, .errorCode = GrantAccessErrorCode::invalidOperation, .errorMessage = message});
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(message), kBound);
    // Means something only after the toast has arrived, because by then the refusal has been
    // handled.
    QVERIFY(!openDialogNamed(QStringLiteral("recharge-dialog")));
  }
};

QTEST_MAIN(TestGrantRefusals)
#include "test_grant_refusals.moc"
