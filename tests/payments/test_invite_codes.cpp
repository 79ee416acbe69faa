// Invite codes in the whole app against the stand-in: binding an inviter's code from the me panel with both
// success dialogs and the refusals, and the invite page with its current code, copies, figures, code list,
// generation and deletion.
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>

#include "payments/invite_binding.h"
#include "payments/invite_code_page.h"
#include "payments/payment_widgets.h"
#include "payments/vouchers_sheet.h"
#include "payments_app.h"
#include "stand_in_account.h"

using namespace vorlen;
using namespace vorlen::test;
using payments::InviteCodeManagementPage;

namespace {

AuthorInviteCode code(std::optional<qint64> id, const QString& text, const QString& created,
                      std::optional<QString> expires = std::nullopt) {
  AuthorInviteCode c;
  c.id = id;
  c.code = text;
  c.createdAt = Timestamp::parseIso(created);
  if (expires) c.expiredAt = Timestamp::parseIso(*expires);
  return c;
}

}  // namespace

class TestInviteCodes : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;

  void openBindDialog() {
    // The me panel offers the binding only while this is true, so it must be set before the panel
    // loads.
    standin::accountDataOf(app_->server).inviteBindStatus.canBind = true;
    app_->startShown();
    app_->openMePanelByTap();
    app_->click(QStringLiteral("me-bind-invite"));
    app_->waitForDialog(QStringLiteral("bind-invite-code-dialog"));
  }
  // Needs the bind dialog open already: the field is looked up once, without waiting, and used
  // straight away.
  void submit(const QString& text) {
    QLineEdit* field = app_->shown<QLineEdit>(QStringLiteral("invite_code_field"));
    field->setText(text);
    app_->click(QStringLiteral("invite_code_confirm"));
  }
  // Collects the raw bodies in call order, so a test can compare the exact bytes sent and, by the
  // length of the list, how often the call was made.
  QList<QByteArray> bindBodies() {
    QList<QByteArray> out;
    for (const auto& call : app_->server.calls()) {
      if (call.method == QLatin1String("bindInviteCode")) out << call.rawBody;
    }
    return out;
  }
  QString errorText() { return app_->textOf(QStringLiteral("invite_code_error")); }
  // On a timeout the macro returns from its function without a value, which would not compile in
  // one that returns a pointer; hence the inner lambda. After a timeout the result is null.
  InviteCodeManagementPage* page() {
    InviteCodeManagementPage* found = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((found = app_->host->findChild<InviteCodeManagementPage*>()), kBound); }();
    return found;
  }

 private slots:
  void init() {
    app_ = std::make_unique<PaymentsApp>();
    // Signing in sets authorId, which the page tests need to fill this author's codes before the
    // app starts.
    app_->signInAuthor();
  }
  void cleanup() { app_.reset(); }

  void currentCodeFollowsExpiry() {
    const Timestamp now = Timestamp::parseIso(u"2025-05-10T00:00:00Z");
    const AuthorInviteCode may1 =
        code(1, "A", "2025-05-01T00:00:00Z", QStringLiteral("2025-05-02T00:00:00Z"));
    const AuthorInviteCode may3 = code(2, "B", "2025-05-03T00:00:00Z");
    const AuthorInviteCode may5 =
        code(3, "C", "2025-05-05T00:00:00Z", QStringLiteral("2025-05-06T00:00:00Z"));
    // On 10 May the codes A and C have run out, on 2 and 6 May. B has no expiry and wins although
    // C was created later: validity comes before age.
    QCOMPARE(payments::currentInviteCode({may1, may3, may5}, now), std::optional<QString>("B"));
    AuthorInviteCode expired3 = may3;
    expired3.expiredAt = Timestamp::parseIso(u"2025-05-04T00:00:00Z");
    // Now all three have expired, and the newest by creation is still returned: C from 5 May
    // rather than B from 3 May. An expired code is thus shown rather than none.
    QCOMPARE(payments::currentInviteCode({may1, expired3, may5}, now), std::optional<QString>("C"));
    // Only an empty list gives no code at all.
    QVERIFY(!payments::currentInviteCode({}, now));
    // Expiring exactly now is still valid.
    QVERIFY(!payments::isInviteCodeExpired(
        code(1, "A", "2025-05-01T00:00:00Z", QStringLiteral("2025-05-10T00:00:00Z")), now));
  }

  void bindingRefusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("transportFails");
    QTest::addColumn<QString>("error");
    QTest::newRow("blank") << "   " << false << "请输入邀请码";
    QTest::newRow("unknown code") << "NOPE" << false << "邀请码无效或已过期";
    // This is the code that binds successfully in the tests below, so the error can come only from
    // the failing call.
    QTest::newRow("transport failure") << "VORLEN2026" << true << "绑定失败，请稍后重试";
  }
  void bindingRefusals() {
    QFETCH(QString, typed);
    QFETCH(bool, transportFails);
    QFETCH(QString, error);
    // The key is the endpoint and the method joined by a dot.
    if (transportFails) app_->payments().failing.insert(QStringLiteral("user.bindInviteCode"));
    openBindDialog();
    // Taken after the dialog has opened, so the difference below counts only what the submit
    // sends.
    const int before = app_->server.callCount(QStringLiteral("user"), QStringLiteral("bindInviteCode"));
    submit(typed);
    QTRY_COMPARE_WITH_TIMEOUT(errorText(), error, kBound);
    // The dialog stays with the code; a blank one made no call; nothing is toasted.
    QVERIFY(openDialogNamed(QStringLiteral("bind-invite-code-dialog")));
    // Compared with the untrimmed input: the three blanks of the first row must still stand in the
    // field.
    QCOMPARE(app_->shown<QLineEdit>(QStringLiteral("invite_code_field"))->text(), typed);
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("bindInviteCode")) - before,
             typed.trimmed().isEmpty() ? 0 : 1);
    // Waited for rather than checked at once, so it does not matter whether the error or the
    // enabled button appears first. Without it the user could not try again in the same dialog.
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QAbstractButton>(QStringLiteral("invite_code_confirm"))->isEnabled(),
                             kBound);
    QVERIFY(app_->toasts().isEmpty());
  }

  void bindingWithAVoucher_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void bindingWithAVoucher() {
    QFETCH(QString, theme);
    app_->theme = theme;
    openBindDialog();
    app_->check(QStringLiteral("bind-invite-code-dialog"));
    // The blanks around the code must not reach the server; the body compared below has it
    // trimmed.
    submit(QStringLiteral("  VORLEN2026 "));
    app_->waitForDialog(QStringLiteral("bind-success-dialog"));
    QVERIFY(!openDialogNamed(QStringLiteral("bind-invite-code-dialog")));
    // Comparing the whole list also proves that one confirmation made exactly one call.
    QCOMPARE(bindBodies(),
             QList<QByteArray>{"{\"inviteCode\":\"VORLEN2026\",\"method\":\"bindInviteCode\"}"});
    // Only the fixed beginning is compared, because the date that follows belongs to the voucher
    // just issued.
    QVERIFY(app_->shown<QLabel>(QStringLiteral("invite_bonus_voucher_deadline"))
                ->text()
                .startsWith(QStringLiteral("请在 ")));
    app_->check(QStringLiteral("bind-success-voucher"));
    // The voucher sheet opens once the success dialog has closed.
    app_->click(QStringLiteral("bind_success_view_vouchers"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->host->findChild<payments::MyVouchersPage*>(), kBound);
    QVERIFY(!openDialogNamed(QStringLiteral("bind-success-dialog")));
    // The window is closed: the panel no longer offers the binding.
    QVERIFY(!standin::accountDataOf(app_->server).inviteBindStatus.canBind);
  }

  void bindingWithoutAVoucher_data() { addLookRows(); }
  void bindingWithoutAVoucher() {
    QFETCH(QString, theme);
    app_->theme = theme;
    // Must be set before the code is submitted: the same code then binds without a voucher, and
    // the success dialog offers a plain OK in place of the way to the vouchers.
    app_->payments().issueVoucherOnBind = false;
    openBindDialog();
    submit(QStringLiteral("VORLEN2026"));
    app_->waitForDialog(QStringLiteral("bind-success-dialog"));
    QVERIFY(app_->shown<QAbstractButton>(QStringLiteral("bind_success_ok")));
    app_->check(QStringLiteral("bind-success-plain"));
    app_->click(QStringLiteral("bind_success_ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("bind-success-dialog")), kBound);
  }

  // Starts with no codes filled in, so the page offers the first generation instead of a list, and
  // follows that button until the new code is on the card.
  void invitePageWithoutCodes() {
    app_->startShown(QStringLiteral("/invite-code-management"));
    page();
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QAbstractButton>(QStringLiteral("invite_create_first_button")),
                             kBound);
    QVERIFY(!app_->shown<QWidget>(QStringLiteral("invite-code-list-card")));
    QVERIFY(app_->shown<QLabel>(QStringLiteral("invite-records-empty")));
    app_->click(QStringLiteral("invite_create_first_button"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QLabel>(QStringLiteral("invite-current-code")), kBound);
    // The toast follows the reload of both the codes and the records.
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("邀请码已生成")), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("invite-current-code")),
                              app_->payments().inviteCodesOf(app_->authorId).front().code, kBound);
  }

  void invitePage_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  void invitePage() {
    QFETCH(QString, theme);
    app_->theme = theme;
    auto& codes = app_->payments().inviteCodesOf(app_->authorId);
    // GOODCODE is the current one: OLDCODE1 expired in 2025, and NOIDCODE is valid too but was
    // created a month earlier.
    codes = {code(11, "OLDCODE1", "2025-05-01T00:00:00Z", QStringLiteral("2025-05-02T00:00:00Z")),
             code(12, "GOODCODE", "2025-05-03T00:00:00Z"),
             code(std::nullopt, "NOIDCODE", "2025-04-01T00:00:00Z")};
    app_->payments().inviteStats.activeInvitedCount = 3;
    // In hundredths, so the page shows 12345 as 123.45.
    app_->payments().inviteStats.totalRebateEarned = 12345;
    app_->payments().inviteStats.recentInviteRecords = {{.inviteeDisplayName = QStringLiteral("李老师"),
                                                         .boundAt = Timestamp::now(),
                                                         .rewardSummary = QStringLiteral("已返利 30.00")}};
    app_->startShown(QStringLiteral("/invite-code-management"));
    page();
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("invite-current-code")), QStringLiteral("GOODCODE"),
                              kBound);
    // The statistics come with their own call.
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("invite-stat-rebate")),
                              QStringLiteral("123.45 积分"), kBound);
    QCOMPARE(app_->textOf(QStringLiteral("invite-stat-invited")), QStringLiteral("3 人"));
    app_->check(QStringLiteral("invite-code-page"));
    app_->click(QStringLiteral("invite_copy_pitch_button"));
    // Built by the page's own helper from the current code, so this checks which code goes into
    // the text and not its wording.
    QCOMPARE(QGuiApplication::clipboard()->text(), payments::invitePitchText(QStringLiteral("GOODCODE")));
    QVERIFY(app_->toasts().contains(QStringLiteral("已复制邀请话术")));

    // The list: a code without an id has no delete action.
    app_->click(QStringLiteral("section-toggle"));
    // Three codes are listed, but only OLDCODE1 and GOODCODE have an id, which gives two delete
    // buttons.
    QTRY_COMPARE_WITH_TIMEOUT(int(app_->shownAll(QStringLiteral("invite-code-delete")).size()), 2, kBound);
    // The section opens over 280 ms.
    const auto settled = [this] {
      auto* section = app_->shown<payments::CollapsibleSection>(QString());
      return section && section->isOpen() && section->isSettled();
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kBound);
    app_->check(QStringLiteral("invite-code-page-list"));
    // Cancelling the confirmation makes no call.
    QTest::mouseClick(app_->shownAll(QStringLiteral("invite-code-delete")).at(1), Qt::LeftButton);
    app_->waitForDialog(QStringLiteral("invite-delete-dialog"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("invite-delete-cancel")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("invite-delete-dialog")), kBound);
    // Still zero here, which lets the count after the real deletion be exactly one.
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("deleteInviteCode")), 0);
    // Deleting the current code moves the card to the next newest valid one.
    QTest::mouseClick(app_->shownAll(QStringLiteral("invite-code-delete")).at(1), Qt::LeftButton);
    app_->waitForDialog(QStringLiteral("invite-delete-dialog"));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("invite-delete-confirm")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("邀请码已删除")), kBound);
    QCOMPARE(app_->server.callCount(QStringLiteral("user"), QStringLiteral("deleteInviteCode")), 1);
    // With GOODCODE gone, OLDCODE1 is newer than NOIDCODE but expired, so the card takes the older
    // valid code. Having no id rules out deleting a code, not showing it.
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("invite-current-code")), QStringLiteral("NOIDCODE"),
                              kBound);
  }

  void failedStatsShowTheirPlaceholder() {
    app_->payments().inviteCodesOf(app_->authorId) = {code(1, "GOODCODE", "2025-05-03T00:00:00Z")};
    // Only the statistics fail; the codes come by another call, so the share card must still
    // appear.
    app_->payments().failing.insert(QStringLiteral("user.getInviteStats"));
    app_->startShown(QStringLiteral("/invite-code-management"));
    page();
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QWidget>(QStringLiteral("invite_stats_error_placeholder")), kBound);
    QVERIFY(app_->shown<QWidget>(QStringLiteral("invite-share-card")));
    QVERIFY(!app_->shown<QWidget>(QStringLiteral("invite-record-list")));
    // Lifted before the retry, so the second attempt succeeds and the records take the
    // placeholder's place without reopening the page.
    app_->payments().failing.clear();
    app_->click(QStringLiteral("invite_stats_error_placeholder-retry"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->shown<QWidget>(QStringLiteral("invite-record-list")), kBound);
  }

  void benefitCardsStandSideBySideFrom480() {
    app_->startShown(QStringLiteral("/invite-code-management"));
    InviteCodeManagementPage* p = page();
    // The widths below are worked out from the page's present size, so it has to finish loading
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), kBound);
    // Tells the arrangement by the type of the layout, asked anew at each poll because a resize
    // can replace it. It is also false while no cards are shown.
    const auto layoutOf = [this] {
      auto* host = app_->shown<QWidget>(QStringLiteral("invite-benefit-cards"));
      return host ? qobject_cast<QHBoxLayout*>(host->layout()) != nullptr : false;
    };
    // The cards have the page's width less its padding.
    app_->host->resize(479 + 32 + (app_->host->width() - p->width()), 720);
    QTRY_VERIFY_WITH_TIMEOUT(!layoutOf(), kBound);
    // The bracket is what the window has beyond the page. If that were 200, the window would
    // become 712 wide, the page 512 and the cards 480, the first width at which they stand in a
    // row; one pixel less stacks them.
    app_->host->resize(480 + 32 + (app_->host->width() - p->width()), 720);
    QTRY_VERIFY_WITH_TIMEOUT(layoutOf(), kBound);
  }
};

QTEST_MAIN(TestInviteCodes)
#include "test_invite_codes.moc"
