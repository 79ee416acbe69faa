// The balance credit console in the whole app as the seed's admin: a credit previewed, confirmed with the
// typed phrase and booked, then seen in the credited author's own transactions; a preview invalidated by
// the phone, the amount and the note but not the reason; refused amounts and reasons sent nowhere.
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>

#include "admin/admin_report.h"
#include "admin/balance_credit_page.h"
#include "admin/operator_settings.h"
#include "admin_app.h"
#include "payments/balance_transaction_page.h"
#include "stand_in_admin_ops.h"
#include "stand_in_payments.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
// The account that receives the credit and, later in the same test, the one that signs in to look
// at it.
const QString kAuthorPhone = QStringLiteral("13800000000");
// Taken from the console's own constant, so the tests keep typing the right phrase if it changes.
const QString kPhrase = QString::fromLatin1(admin::kBalanceCreditPhrase);
}  // namespace

class TestBalanceCreditConsole : public QObject {
  Q_OBJECT

  std::unique_ptr<AdminApp> app_;

  admin::AdminUserBalanceCreditPage* page() const { return app_->page<admin::AdminUserBalanceCreditPage>(); }
  // Gives an empty string when the panel or its report box does not exist, so an empty result can
  // be read as "no report".
  QString report(const QString& panel) const {
    auto* box = app_->widget(panel);
    auto* report = box ? box->findChild<admin::AdminReportBox*>() : nullptr;
    return report ? report->text() : QString();
  }
  void openConsole(const QString& look = QStringLiteral("light")) {
    app_->setLook(look);
    app_->start();
    app_->open(QStringLiteral("/admin/user-balance-credit"));
  }
  // Fills in the form and presses the button but does not wait, because the tests with refused
  // amounts never get a preview.
  void preview(const QString& phone, const QString& amount) {
    app_->type(QStringLiteral("admin.userBalanceCredit.phoneField"), phone);
    app_->type(QStringLiteral("admin.userBalanceCredit.amountField"), amount);
    app_->click(QStringLiteral("admin.userBalanceCredit.previewButton"));
  }
  // Waits for an answer, not for permission: a blocked preview satisfies it too, so tests that go
  // on to apply rely on applyReady as well.
  void waitForPreview() { QTRY_VERIFY_WITH_TIMEOUT(page()->preview() && !page()->busy(), kBound); }
  // Null while no phrase dialog is open, which the tests use to tell whether it is there. The
  // search starts at the host because the dialog is not looked for inside the page.
  QLineEdit* phraseField() const {
    return app_->host->findChild<QLineEdit*>(QStringLiteral("admin.userBalanceCredit.confirmTokenField"));
  }
  QAbstractButton* phraseConfirm() const {
    return app_->host->findChild<QAbstractButton*>(
        QStringLiteral("admin.userBalanceCredit.confirmWriteButton"));
  }
  // Types the phrase in two parts. With two leading spaces and the last character missing the
  // button stays disabled; the last character and a trailing space enable it. So the whole phrase
  // is required, while spaces around it are ignored.
  void confirmWithPhrase() {
    QTRY_VERIFY_WITH_TIMEOUT(phraseField() && phraseField()->isVisible(), kBound);
    QVERIFY(!phraseConfirm()->isEnabled());
    phraseField()->setFocus();
    typeText(phraseField(), QStringLiteral("  ") + kPhrase.left(kPhrase.size() - 1));
    QVERIFY(!phraseConfirm()->isEnabled());
    typeText(phraseField(), kPhrase.right(1) + QStringLiteral(" "));
    QVERIFY(phraseConfirm()->isEnabled());
    QTest::mouseClick(phraseConfirm(), Qt::LeftButton);
  }
  // Counts requests that reached the server, so a test can prove that nothing was booked.
  int applyCalls() const {
    return app_->server.callCount(QStringLiteral("adminUserBalanceCredit"),
                                  QStringLiteral("applyUserBalanceCredit"));
  }
  int previewCalls() const {
    return app_->server.callCount(QStringLiteral("adminUserBalanceCredit"),
                                  QStringLiteral("previewUserBalanceCredit"));
  }

 private slots:
  void init() {
    app_ = std::make_unique<AdminApp>();
    // Adds the payment data to the server before anyone signs in.
    app_->server.seedFromFile(QStringLiteral(VORLEN_SOURCE_DIR "/tests/server/seed_payments.json"));
    app_->signInAsAdmin();
  }
  void cleanup() { app_.reset(); }

  void aCreditReachesTheAuthorsTransactions_data() {
    QTest::addColumn<QString>("look");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void aCreditReachesTheAuthorsTransactions() {
    QFETCH(QString, look);
    openConsole(look);
    auto* section = app_->widget(QStringLiteral("admin.userBalanceCredit.applySection"));
    // Nothing can be applied before a preview exists.
    QVERIFY(!section->isEnabled());
    // The apply section is still disabled at this point and is exempted from the check by its
    // name.
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-credit-empty-") + look,
                      {.exempt = {QStringLiteral("admin.userBalanceCredit.applySection")}});
    preview(kAuthorPhone, QStringLiteral("10"));
    waitForPreview();
    // Ten credits travel as 1000 hundredths with their scale and show as 10.00.
    const QByteArray body = app_->lastBody(QStringLiteral("previewUserBalanceCredit"));
    QVERIFY(body.contains("\"amount\":1000"));
    QVERIFY(body.contains("\"authorPointScale\":100"));
    QVERIFY(report(QStringLiteral("admin.userBalanceCredit.previewPanel"))
                .contains(QStringLiteral("amount: 10.00")));
    // The server's answer allows the credit, and the section, disabled until now, opens with it.
    QVERIFY(page()->applyReady());
    QVERIFY(section->isEnabled());
    // Four characters, exactly the minimum that the reason needs.
    app_->type(QStringLiteral("admin.userBalanceCredit.reasonField"), QStringLiteral("活动赠送"));
    app_->click(QStringLiteral("admin.userBalanceCredit.applyButton"));
    // Waits here so that the dialog itself can be checked; confirmWithPhrase repeats the wait and
    // then passes at once.
    QTRY_VERIFY_WITH_TIMEOUT(phraseField() && phraseField()->isVisible(), kBound);
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-credit-phrase-dialog-") + look);
    confirmWithPhrase();
    QTRY_VERIFY_WITH_TIMEOUT(page()->applyResult() && !page()->busy(), kBound);
    QVERIFY(page()->applyResult()->applied);
    // The phrase travels with the request, so it is more than a check in the dialog.
    QVERIFY(app_->lastBody(QStringLiteral("applyUserBalanceCredit")).contains(kPhrase.toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(report(QStringLiteral("admin.userBalanceCredit.resultPanel"))
                                 .contains(QStringLiteral("balanceAfter: ")),
                             kBound);
    // Scrolls the result into sight before the view is checked.
    app_->widget<QScrollArea>(QStringLiteral("admin-page-column"))
        ->ensureWidgetVisible(app_->widget(QStringLiteral("admin.userBalanceCredit.resultPanel")));
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-credit-applied-") + look);

    // A second apply against the same preview sends the same grant request and is a replay.
    app_->click(QStringLiteral("admin.userBalanceCredit.applyButton"));
    confirmWithPhrase();
    // Waiting for a result alone could be satisfied by the one from the first apply, so the wait
    // is for the replay flag.
    QTRY_VERIFY_WITH_TIMEOUT(page()->applyResult() && page()->applyResult()->idempotentReplay, kBound);
    // The id belongs to the preview, which both applies share; that is how the server can
    // recognise the second one.
    const QString grant = *page()->preview()->grantRequestId;
    const auto& list = standin::paymentsDataOf(app_->server).transactions;
    const auto* user = app_->server.sms().userOfPhone(kAuthorPhone);
    const auto& mine = list[user->authUserId.text()];
    // Two applies, one booking: the author's list holds a single transaction with this grant id.
    QCOMPARE(std::count_if(mine.begin(), mine.end(),
                           [&](const BalanceTransaction& t) { return t.grantRequestId == grant; }),
             1);

    // The author sees the booking among their own transactions.
    app_->stop();
    // The user changes while the app is stopped, and the server keeps running with its data, so
    // the booking is still there for the author.
    app_->signInSeeded(kAuthorPhone);
    app_->start();
    app_->router()->go(QStringLiteral("/balance-transactions"));
    payments::BalanceTransactionPage* transactions = nullptr;
    // Waits for loaded items as well as the page, since front() on an empty list would be
    // undefined.
    QTRY_VERIFY_WITH_TIMEOUT((transactions = app_->host->findChild<payments::BalanceTransactionPage*>()) &&
                                 !transactions->items().empty(),
                             kBound);
    // The new booking is expected ahead of any others the author has.
    QCOMPARE(transactions->items().front().transactionType, BalanceTransactionType::adminGrant);
    // The amount is kept in hundredths, so the 10 credits typed above are 1000 here.
    QCOMPARE(transactions->items().front().amount, qint64(1000));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("运营入账"), false), kBound);
  }

  // The note is a drop-down and not a line edit, so it has its own test below.
  void editsOfTheTargetOrAmountNeedANewPreview_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("clears");
    QTest::newRow("phone") << "admin.userBalanceCredit.phoneField" << true;
    QTest::newRow("amount") << "admin.userBalanceCredit.amountField" << true;
    QTest::newRow("reason") << "admin.userBalanceCredit.reasonField" << false;
  }
  void editsOfTheTargetOrAmountNeedANewPreview() {
    QFETCH(QString, field);
    QFETCH(bool, clears);
    openConsole();
    preview(kAuthorPhone, QStringLiteral("10"));
    waitForPreview();
    auto* edit = app_->widget<QLineEdit>(field);
    edit->setFocus();
    // Moves the cursor to the end without selecting, so the key adds a digit and replaces nothing:
    // the amount 10 becomes 101.
    edit->end(false);
    // A real key press, because a QLineEdit does not emit textEdited when its text is set from
    // code.
    QTest::keyClick(edit, Qt::Key_1);
    // The preview, the permission to apply and the report have to go together; a report left
    // standing would describe a credit that is no longer the one in the form.
    QCOMPARE(!page()->preview().has_value(), clears);
    QCOMPARE(page()->applyReady(), !clears);
    QCOMPARE(report(QStringLiteral("admin.userBalanceCredit.previewPanel")).isEmpty(), clears);
  }

  void choosingANoteNeedsANewPreview() {
    openConsole();
    preview(kAuthorPhone, QStringLiteral("10"));
    waitForPreview();
    auto* note = app_->widget<QComboBox>(QStringLiteral("admin.userBalanceCredit.noteDropdown"));
    note->setCurrentIndex(2);
    // Qt emits activated when the user picks an entry, not when code sets the index, so the signal
    // is sent by hand.
    emit note->activated(2);
    QVERIFY(!page()->preview());
    preview(kAuthorPhone, QStringLiteral("10"));
    waitForPreview();
    // The new request carries the chosen note, so the preview matches what the form shows.
    QVERIFY(app_->lastBody(QStringLiteral("previewUserBalanceCredit"))
                .contains("\"note\":\"issueCompensation\""));
  }

  void refusedAmountsAndReasonsSendNothing_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    // Credits are entered whole, although they are sent in hundredths.
    QTest::newRow("fraction") << "1.5";
    QTest::newRow("letters") << "十块";
    // The number itself fits into 64 bits, but its hundredths do not: 9223372036854775900 is above
    // the limit of 9223372036854775807. It is the smallest whole amount for which that happens.
    QTest::newRow("beyond 64 bits") << "92233720368547759";
  }
  void refusedAmountsAndReasonsSendNothing() {
    QFETCH(QString, amount);
    openConsole();
    preview(kAuthorPhone, amount);
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("请填写正整数加款金额")), kBound);
    // Read after the message is shown, when the click has been handled, so no request can be
    // hiding behind the refusal.
    QCOMPARE(previewCalls(), 0);
  }

  void aShortReasonOrACancelledPhraseBooksNothing() {
    openConsole(QStringLiteral("dark"));
    preview(kAuthorPhone, QStringLiteral("3"));
    waitForPreview();
    // Two characters, under the minimum of four.
    app_->type(QStringLiteral("admin.userBalanceCredit.reasonField"), QStringLiteral("补偿"));
    app_->click(QStringLiteral("admin.userBalanceCredit.applyButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("reason 至少 4 个字符")), kBound);
    // The reason is checked before the phrase is asked for, so no dialog may have opened.
    QVERIFY(!phraseField());
    VORLEN_CHECK_VIEW(app_->host.get(), QStringLiteral("admin-credit-errors-dark"));
    // Four Chinese characters are four UTF-16 units: enough.
    app_->type(QStringLiteral("admin.userBalanceCredit.reasonField"), QStringLiteral("问题补偿"));
    app_->click(QStringLiteral("admin.userBalanceCredit.applyButton"));
    QTRY_VERIFY_WITH_TIMEOUT(phraseField() && phraseField()->isVisible(), kBound);
    QTest::mouseClick(app_->host->findChild<QAbstractButton*>(
                          QStringLiteral("admin.userBalanceCredit.confirmTokenField.cancel")),
                      Qt::LeftButton);
    // Waits until the dialog is really gone before the calls are counted.
    QTRY_VERIFY_WITH_TIMEOUT(!phraseField(), kBound);
    QCOMPARE(applyCalls(), 0);
    // Cancelling keeps the preview, so the operator can apply again without asking for a new one.
    QVERIFY(page()->applyReady());
  }

  void aBlockedPreviewKeepsTheApplyDisabled() {
    openConsole();
    // This account may not be credited. The server still answers with a preview, which carries a
    // blockReason in place of the permission to apply.
    preview(QStringLiteral("13800000001"), QStringLiteral("10"));
    waitForPreview();
    QVERIFY(!page()->applyReady());
    QVERIFY(report(QStringLiteral("admin.userBalanceCredit.previewPanel"))
                .contains(QStringLiteral("blockReason: ")));
    QVERIFY(!app_->widget(QStringLiteral("admin.userBalanceCredit.applySection"))->isEnabled());
    // A failing server shows its message in the preview's own line.
    standin::adminOpsOf(app_->server).failing.insert(QStringLiteral("previewUserBalanceCredit"));
    // Sends the same phone and amount again, so the failure comes from the server and not from the
    // form.
    app_->click(QStringLiteral("admin.userBalanceCredit.previewButton"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shows(QStringLiteral("运营服务暂不可用"), false), kBound);
  }
};

QTEST_MAIN(TestBalanceCreditConsole)
#include "test_balance_credit_console.moc"
