// The me panel of the whole app against the stand-in server, by mouse: its entries by role, the voucher
// badge and the balance, where its entries lead, the hook of the become-author entry and the sign-out.
#include <QSignalSpy>

#include "account/pages/account_tiles.h"
#include "account/pages/settings_page.h"
#include "frame/views/modal_overlay.h"
#include "settings_app.h"
#include "stand_in_social.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {
const QString kPhone = QStringLiteral("13800002222");

// Makes a voucher that differs from the others only in kind, status and ids or times. Its
// authUserId is random and so not that of the signed-in user; the panel is still expected to count
// it, since the server's list is taken as it is.
AccountBenefitVoucher voucher(BenefitVoucherKind kind, BenefitVoucherStatus status) {
  AccountBenefitVoucher v;
  v.authUserId = Uuid::generate();
  v.kind = kind;
  v.status = status;
  v.sourceKind = BenefitVoucherSourceKind::newAuthorRegistration;
  v.sourceRef = QStringLiteral("seed");
  v.createdAt = Timestamp::now();
  v.updatedAt = v.createdAt;
  return v;
}
}  // namespace

// Each test prepares the server or the configuration first, then signs in, starts the app and
// opens the panel, because the app reads that data once it runs. From there it acts as a user
// would, by clicking tiles found by object name, and checks the outcome on the panel, the router,
// the session and the server's call counts. Answers arrive through the event loop, so results are
// awaited with the QTRY macros up to kBound.
class TestMePanel : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsApp> app_;

  // Waits until a tile of that name exists, then clicks it. The search is inside the macro, so it
  // is repeated on each poll. A timeout leaves only this helper, and the test goes on to fail at
  // its next expectation.
  void click(const QString& name) {
    account::ActionTile* tile = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tile = app_->find<account::ActionTile>(name)) != nullptr, kBound);
    QTest::mouseClick(tile, Qt::LeftButton);
  }

 private slots:
  // QTest calls this before each data row too, so no row sees the server data or the session of
  // another.
  void init() { app_ = std::make_unique<SettingsApp>(); }
  void cleanup() { app_.reset(); }

  void entriesFollowTheRole_data() {
    QTest::addColumn<bool>("author");
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("inviteOpen");
    QTest::addColumn<int>("availableVouchers");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("badge");
    // The three group headings that everyone sees. Their groups start collapsed, so the entries
    // inside are not in the expected lists.
    const QStringList info{"联系我们", "法律与合规", "关于我们"};
    // Open invite window and two available vouchers, yet neither the invite entry nor the voucher
    // entry nor a badge: those belong to authors.
    QTest::newRow("reader") << false << true << true << 2
                            << (QStringList{"开通教师身份"} + info + QStringList{"设置", "退出登录"}) << "";
    // Without an invite window and available vouchers, the entries "填写邀请码" and "我的优惠券" are left
    // out altogether.
    QTest::newRow("author without offers") << true << false << false << 0
                                           << (QStringList{"付费充值", "交易记录", "邀请返利"} + info +
                                               QStringList{"使用思路", "设置", "退出登录"})
                                           << "";
    // Three vouchers are on the server in this row, two available and one redeemed, and the badge
    // says 2.
    QTest::newRow("author with invite window and vouchers")
        << true << false << true << 2
        << (QStringList{"付费充值", "交易记录", "填写邀请码", "我的优惠券", "邀请返利"} + info +
            QStringList{"使用思路", "设置", "退出登录"})
        << "2";
    // The viewer role adds nothing: the list is the one of an author without offers, and "开通教师身份"
    // is gone.
    QTest::newRow("both roles count as author") << true << true << false << 0
                                                << (QStringList{"付费充值", "交易记录", "邀请返利"} + info +
                                                    QStringList{"使用思路", "设置", "退出登录"})
                                                << "";
  }
  void entriesFollowTheRole() {
    QFETCH(bool, author);
    QFETCH(bool, viewer);
    QFETCH(bool, inviteOpen);
    QFETCH(int, availableVouchers);
    QFETCH(QStringList, entries);
    QFETCH(QString, badge);
    // A reference into the server's own data, so the changes below are what the panel will load.
    auto& data = standin::accountDataOf(app_->server);
    data.inviteBindStatus.canBind = inviteOpen;
    for (int i = 0; i < availableVouchers; ++i) {
      data.vouchers.push_back(
          voucher(BenefitVoucherKind::authorToolsSubscriptionDays7, BenefitVoucherStatus::available));
    }
    // Neither a used voucher nor one of another kind counts.
    data.vouchers.push_back(
        voucher(BenefitVoucherKind::authorToolsSubscriptionDays14, BenefitVoucherStatus::redeemed));
    app_->signIn(kPhone, author, viewer);
    app_->start();
    account::MePanel* panel = app_->openPanel();
    // Compares titles and order together. It has to wait, because the list grows when the invite
    // status and the vouchers have been loaded.
    QTRY_COMPARE_WITH_TIMEOUT(panel->entryTitles(), entries, kBound);
    auto* shownBadge = panel->findChild<QLabel*>(QStringLiteral("voucher-badge"));
    // A missing label counts as an empty text, so the rows that expect no badge pass without one.
    QCOMPARE(shownBadge ? shownBadge->text() : QString(), badge);
    if (author) {
      // The seeded balance is 123.45 credits.
      QTRY_VERIFY_WITH_TIMEOUT(panel->findChild<QLabel*>(QStringLiteral("balance-total")), kBound);
      QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("balance-total"))->text(),
               QStringLiteral("余额：123.45"));
      QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("balance-parts"))->text(),
               QStringLiteral("额度 0.00 · 积分 0.00"));
    }
    // Named after the data row, so the rows do not overwrite each other's picture.
    SettingsApp::screenshot(panel->window(), QStringLiteral("me-panel-") + QTest::currentDataTag());
  }

  void collapsedGroupsOpenOnATap() {
    app_->signIn(kPhone, false, true);
    app_->start();
    account::MePanel* panel = app_->openPanel();
    // Opening a group puts its entries right under its heading: two for contact and three for
    // legal, which takes the reader's list from 6 titles to 11. "关于我们" has no entries of its own
    // and stays a single line.
    click(QStringLiteral("me-contact"));
    click(QStringLiteral("me-legal"));
    QTRY_COMPARE_WITH_TIMEOUT(
        panel->entryTitles(),
        (QStringList{"开通教师身份", "联系我们", "反馈中心", "举报中心", "法律与合规", "特别声明",
                     "用户协议与隐私政策", "儿童个人信息保护专章", "关于我们", "设置", "退出登录"}),
        kBound);
  }

  void entriesCloseThePanelAndGoToTheirPage_data() {
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QString>("location");
    // The taps are object names, clicked in order. Feedback and report lie in the contact group,
    // so the group is opened first.
    QTest::newRow("settings") << QStringList{"me-settings"} << "/settings";
    QTest::newRow("feedback") << QStringList{"me-contact", "me-feedback"} << "/feedback";
    QTest::newRow("report") << QStringList{"me-contact", "me-report"} << "/report";
    QTest::newRow("invite rebate") << QStringList{"me-invite-rebate"} << "/invite-code-management";
    QTest::newRow("transactions") << QStringList{"me-transactions"} << "/balance-transactions";
  }
  void entriesCloseThePanelAndGoToTheirPage() {
    QFETCH(QStringList, taps);
    QFETCH(QString, location);
    app_->signIn(kPhone, true, false);
    app_->start();
    app_->openPanel();
    // Each click waits for its tile, which gives an opened group the time to show its entries.
    for (const QString& tap : taps) click(tap);
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), location, kBound);
    // The panel may go later than the location changes, so its end is awaited separately.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<account::MePanel*>(), kBound);
    // Pushed over home: back returns there.
    QCOMPARE(app_->router()->depth(), 2);
    if (location == QLatin1String("/settings")) {
      QVERIFY(qobject_cast<account::SettingsPage*>(app_->router()->currentPage()));
    }
  }

  void becomeAuthorRunsTheInjectedDialog() {
    app_->signIn(kPhone, false, true);
    app_->start();
    // Taken before the panel opens: this is the page that the hook must receive as owner.
    QWidget* page = app_->router()->currentPage();
    // QPointer turns null when its widget is deleted, so the comparisons below can never be made
    // with a dead address.
    QPointer<QWidget> seenPanel, seenOwner;
    account::MePanelHooks hooks;
    // A QCoro task starts at once and this body never suspends, so the locals captured by
    // reference are used during the call itself.
    hooks.becomeAuthor = [&](QWidget* panel, QWidget* owner) -> QCoro::Task<void> {
      seenPanel = panel;
      seenOwner = owner;
      co_return;
    };
    account::MePanel* panel = app_->openPanel(hooks);
    click(QStringLiteral("me-become-author"));
    QTRY_VERIFY_WITH_TIMEOUT(seenPanel, kBound);
    // The hook gets both widgets: the panel, and the page beneath it, which is still there once
    // the panel is closed.
    QCOMPARE(seenPanel.data(), static_cast<QWidget*>(panel));
    QCOMPARE(seenOwner.data(), page);
  }

  // The real dialog: confirming closes the panel, then the author role arrives with its toast.
  void becomingAuthorClosesThePanel() {
    app_->signIn(kPhone, false, true);
    app_->start();
    app_->openPanel();
    click(QStringLiteral("me-become-author"));
    QTRY_VERIFY_WITH_TIMEOUT(buttonInOpenDialog(QStringLiteral("become-author-confirm")), kBound);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("become-author-confirm")), Qt::LeftButton);
    // The three waits follow the order in which things happen: the panel closes, the account gains
    // its author id, and the toast is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<account::MePanel*>(), kBound);
    // The user is tested before authorId is read, since user() may be empty while the account is
    // being reloaded.
    QTRY_VERIFY_WITH_TIMEOUT(app_->account().user->user() && app_->account().user->user()->authorId, kBound);
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("已开通教师身份\n读者身份仍保留")),
                             kBound);
    // Becoming an author from the panel leads to no other page.
    QCOMPARE(app_->router()->currentLocation(), QStringLiteral("/"));
  }

  void declinedBecomingAuthorKeepsThePanel() {
    app_->signIn(kPhone, false, true);
    app_->start();
    app_->openPanel();
    click(QStringLiteral("me-become-author"));
    QTRY_VERIFY_WITH_TIMEOUT(buttonInOpenDialog(QStringLiteral("become-author-cancel")), kBound);
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("become-author-cancel")), Qt::LeftButton);
    // The dialog must be gone before the next two checks, or they would only describe the state
    // while it was still open.
    QTRY_VERIFY(!openDialogNamed(QStringLiteral("become-author-dialog")));
    QVERIFY(app_->host->findChild<account::MePanel*>());
    QVERIFY(!app_->account().user->user()->authorId);
  }

  void completedRechargeRefreshesTheBalance_data() {
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("shown");
    // Amounts are in hundredths: the 20000 set by the hook shows as 200.00.
    QTest::newRow("completed") << true << "余额：200.00";
    QTest::newRow("closed without recharge") << false << "余额：123.45";
  }
  void completedRechargeRefreshesTheBalance() {
    QFETCH(bool, completed);
    QFETCH(QString, shown);
    app_->signIn(kPhone, true, false);
    app_->start();
    int opened = 0;
    account::MePanelHooks hooks;
    // Takes the place of the recharge dialog. Its result tells the panel whether to load the
    // balance again: true does, false does not.
    hooks.recharge = [&](QWidget*) -> QCoro::Task<std::optional<bool>> {
      ++opened;
      // The balance rises on the server in both rows. In the row without a recharge the old 123.45
      // must stay, which shows that the figure was not fetched again.
      standin::socialDataOf(app_->server).balanceOfPhone(kPhone)->balance = 20000;
      co_return completed;
    };
    account::MePanel* panel = app_->openPanel(hooks);
    // Looks the label up on every call, because it exists only once a balance has been loaded.
    // Until then the text is empty.
    const auto total = [panel] {
      auto* label = panel->findChild<QLabel*>(QStringLiteral("balance-total"));
      return label ? label->text() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(total(), QStringLiteral("余额：123.45"), kBound);
    // Read after the first balance is on screen, so the initial load is part of the baseline and
    // one more call means one refresh.
    const int loads = app_->server.callCount(QStringLiteral("user"), QStringLiteral("getAuthorBalance"));
    click(QStringLiteral("me-recharge"));
    QTRY_COMPARE(opened, 1);
    QTRY_COMPARE_WITH_TIMEOUT(
        app_->server.callCount(QStringLiteral("user"), QStringLiteral("getAuthorBalance")),
        loads + (completed ? 1 : 0), kBound);
    QTRY_COMPARE_WITH_TIMEOUT(total(), shown, kBound);
  }

  void aboutDialogOpensAndCloses() {
    app_->signIn(kPhone, false, true);
    app_->start();
    app_->openPanel();
    click(QStringLiteral("me-about"));
    QPushButton* close = nullptr;
    // The assignment sits inside the macro, so the pointer is renewed on each poll and is set when
    // the wait ends.
    QTRY_VERIFY((close = app_->find<QPushButton>(QStringLiteral("dialog-close"))) != nullptr);
    QVERIFY(app_->find<QWidget>(QStringLiteral("about-scroll")));
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!app_->find<QPushButton>(QStringLiteral("dialog-close")));
    // The panel stays open under it.
    QVERIFY(app_->host->findChild<account::MePanel*>());
  }

  // The maker's details come from the configuration (strings of their own, not literals); the dialog
  // shows them each time it opens and the panel outlives it.
  void statementDialogShowsTheConfiguredMaker() {
    // Set before the start, so the app has these details from the beginning.
    app_->setConfig(Json{{"makerLegalEntity", "示例教育科技有限公司"}, {"makerCreditCode", "91110000XXXX"}});
    app_->signIn(kPhone, false, true);
    app_->start();
    app_->openPanel();
    // Opened once, outside the loop: the group stays open while the dialog comes and goes.
    click(QStringLiteral("me-legal"));
    // The second round catches details that would be shown on the first opening alone.
    for (int round = 0; round < 2; ++round) {
      click(QStringLiteral("me-statement"));
      QPushButton* close = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT((close = app_->find<QPushButton>(QStringLiteral("dialog-close"))) != nullptr,
                               kBound);
      QStringList texts;
      // Gathers the labels of the whole window that holds the button, so the check does not depend
      // on which label carries the text.
      for (const QLabel* label : close->window()->findChildren<QLabel*>()) texts << label->text();
      QVERIFY2(texts.join('\n').contains(QStringLiteral("开发主体：示例教育科技有限公司")),
               qPrintable(texts.join('|')));
      QVERIFY(texts.join('\n').contains(QStringLiteral("统一社会信用代码：91110000XXXX")));
      QTest::mouseClick(close, Qt::LeftButton);
      // Without this wait the next round could find the button of the dialog that is just closing.
      QTRY_VERIFY_WITH_TIMEOUT(!app_->find<QPushButton>(QStringLiteral("dialog-close")), kBound);
    }
    QVERIFY(app_->host->findChild<account::MePanel*>());
  }

  void signOutReturnsToTheSignInPage() {
    app_->signIn(kPhone, true, false);
    app_->start();
    app_->openPanel();
    // Set up before the click, because it answers the next modal dialog and that click is what
    // opens it.
    clickInNextModalDialog(QStringLiteral("confirm-sign-out"));
    click(QStringLiteral("me-sign-out"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->location(), QStringLiteral("/phone-auth?step=sms"), kBound);
    // Signing out has to reach three places: the session in memory, the stored session key, and
    // the server, which must be told exactly once.
    QVERIFY(!app_->account().session->signedInUser());
    QVERIFY(!app_->keyStore.contains(QString::fromLatin1(SessionStore::kKey)));
    QCOMPARE(app_->server.sms().deviceSignOuts(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<account::MePanel*>(), kBound);
    // An overlay left behind would cover the sign-in page and take its clicks.
    QTRY_VERIFY_WITH_TIMEOUT(!app_->host->findChild<views::ModalOverlay*>(), kBound);
  }

  void signOutStopsWhenNotConfirmed() {
    app_->signIn(kPhone, true, false);
    app_->start();
    app_->openPanel();
    // "取消" closes only the confirmation.
    click(QStringLiteral("me-sign-out"));
    QTRY_VERIFY(buttonInOpenDialog(QStringLiteral("cancel-sign-out")));
    QTest::mouseClick(buttonInOpenDialog(QStringLiteral("cancel-sign-out")), Qt::LeftButton);
    QTRY_VERIFY(!openDialogNamed(QStringLiteral("sign-out-dialog")));
    // After cancelling, the session, the server and the panel are as they were before the click.
    QVERIFY(app_->account().session->signedInUser());
    QCOMPARE(app_->server.sms().deviceSignOuts(), 0);
    QVERIFY(app_->host->findChild<account::MePanel*>());
  }
};

QTEST_MAIN(TestMePanel)
#include "test_me_panel.moc"
