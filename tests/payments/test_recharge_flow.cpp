// Recharging in the whole app against the stand-in, which plays the payment provider: the me panel's
// recharge, the contract, the QR dialog, a payment made by requesting the order's pay address, the one
// success notice and the balance; an order left unpaid and settled after a restart; the dialog's checks and
// the payment app's channel with a scripted app; the sync's offer, and the offer when the media a sync
// made ready are refused for want of points.
#include <QScrollBar>
#include <QTextEdit>

#include "account/pages/me_panel.h"
#include "frame/errors/error_views.h"
#include "frame/state/state_scope.h"
#include "frame/views/kit_button.h"
#include "media/pending_media.h"
#include "payments/payment_holders.h"
#include "payments/qr_recharge_dialog.h"
#include "payments/recharge_dialog.h"
#include "payments/recharge_notices.h"
#include "payments/recharge_offer.h"
#include "payments_app.h"
#include "spectrum/document/edit_mindmap.h"
#include "spectrum/document/save_service.h"
#include "spectrum/workspace/workspace_bars.h"
#include "spectrum/workspace/workspace_page.h"
#include "stand_in_media.h"
#include "stand_in_spectrum.h"
#include "teacher/recharge_opener.h"

using namespace vorlen;
using namespace vorlen::test;
using payments::RechargeDialog;

namespace {

// Every line the run writes (the app log and the error reports both go through Qt's messages).
QStringList& loggedLines() {
  // A function-local static is built on first use, so the message handler can append to it
  // whatever the order of static initialisation. init() empties it, so a test reads only lines
  // written since its own start.
  static QStringList lines;
  return lines;
}
QtMessageHandler& previousHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}
// Each line is kept and then passed on to the handler that was installed before, so the normal
// test output still shows it.
void keepLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  loggedLines() << text;
  if (previousHandler()) previousHandler()(type, context, text);
}

// The filter matches a substring, so it catches "支付成功，积分 +100.00" and would also catch
// "支付成功，到账可能有延迟". Comparing the result with a one-element list proves that exactly one success
// notice was shown.
QStringList successToasts(const QStringList& toasts) {
  return toasts.filter(QStringLiteral("支付成功"));
}

// Every toast shown while it lives, also those gone by the time the test looks.
class ToastRecorder : public QObject {
 public:
  // A filter on the application object sees the events of the widgets in the GUI thread, so toasts
  // are caught without knowing beforehand who creates them. The destructor takes the filter out
  // again.
  ToastRecorder() { qApp->installEventFilter(this); }
  ~ToastRecorder() override { qApp->removeEventFilter(this); }
  QStringList shown;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The text is copied at the Show event, so it stays in the list after the toast widget is
    // destroyed.
    if (event->type() == QEvent::Show)
      if (auto* toast = qobject_cast<errors::ErrorToast*>(watched)) shown << toast->text();
    // False lets the event go on to its widget; true would swallow it, and nothing could be shown
    // while a recorder lives.
    return false;
  }
};

// Joins the text of every label below the widget, hidden ones too, so a test can look for a
// sentence without knowing which label holds it.
QString labelsOf(QWidget* root) {
  QStringList texts;
  for (QLabel* label : root->findChildren<QLabel*>()) texts << label->text();
  return texts.join(u'\n');
}

}  // namespace

class TestRechargeFlow : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;

  // Looks the dialog up anew at each call and gives null when there is none, so use it after
  // waitForDialog() has seen the dialog.
  RechargeDialog* dialog() { return app_->host->findChild<RechargeDialog*>(); }

  // Opens the recharge dialog from the me panel, as the author does.
  RechargeDialog* openFromMePanel() {
    app_->openMePanelByTap();
    app_->click(QStringLiteral("me-recharge"));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    return dialog();
  }
  // Reads the contract to its end and picks the amount.
  void readContractAndPick(RechargeDialog* d, qint64 yuan) {
    // The preset is clicked before the contract is read, to show that a valid amount alone does
    // not enable the pay button: it must still be disabled after the click and become enabled once
    // the contract has been scrolled to its end.
    app_->click(QStringLiteral("recharge_preset_%1").arg(yuan));
    QCOMPARE(d->amountField()->text(), QString::number(yuan));
    QVERIFY(!d->payButton()->isEnabled());
    scrollToEnd(d->contract());
    QTRY_VERIFY_WITH_TIMEOUT(d->payButton()->isEnabled(), kBound);
  }
  const standin::PaymentsData::Order& lastOrder() { return app_->payments().orders.back(); }
  // The author's spectrum of the tree, opened in the workspace. The local cache outlives the app of one test:
  // a test that leaves a spectrum there gives it an id of its own.
  workspace::WorkspacePage* openSpectrum(const char* tree, qint64 id = 1) {
    // The fixed part of the seed is one JSON template; the id, tree and owner are filled in
    // afterwards. The owner is the author's id as text, which makes the spectrum the author's own.
    Json seed = parseJson(R"({"spectra": [{"spectrumName": "函数", "description": ""}]})");
    seed["spectra"][0]["id"] = id;
    seed["spectra"][0]["tree"] = parseJson(tree);
    seed["spectra"][0]["owner"] = app_->authorId.text().toStdString();
    // The server must hold the spectrum before the app starts, because the start route already
    // opens it.
    app_->server.seed(seed);
    app_->startShown(QStringLiteral("/mindmap/%1").arg(id));
    workspace::WorkspacePage* page = nullptr;
    // QTRY_VERIFY_WITH_TIMEOUT contains a bare return, which does not compile in a function that
    // returns a pointer, so it runs inside a void lambda. After a timeout the function still goes
    // on and page can be null, hence the QVERIFY(page) in the callers.
    [&] {
      QTRY_VERIFY_WITH_TIMEOUT(
          (page = app_->host->findChild<workspace::WorkspacePage*>()) && page->isVisible(), kBound);
    }();
    return page;
  }

 private slots:
  void init() {
    app_ = std::make_unique<PaymentsApp>();
    loggedLines().clear();
    // qInstallMessageHandler returns the handler it replaces. It is kept for two uses: keepLine()
    // forwards to it, and cleanup() puts it back.
    previousHandler() = qInstallMessageHandler(&keepLine);
  }
  void cleanup() {
    // The app goes first, so that lines written while it shuts down still pass through keepLine();
    // after that the earlier handler is restored.
    app_.reset();
    qInstallMessageHandler(previousHandler());
  }

  void paidByScanningClosesBothDialogsOnce_data() {
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
  }
  // Follows one order from the me panel to the raised balance. After the pay address is requested
  // nothing is clicked, so both dialogs have to close because the app itself learned of the
  // payment.
  void paidByScanningClosesBothDialogsOnce() {
    QFETCH(QString, theme);
    // The theme is set before startShown(), so the app starts with it.
    app_->theme = theme;
    app_->signInAuthor();
    app_->startShown();
    RechargeDialog* d = openFromMePanel();
    QVERIFY(d);
    // No amounts were given: no warning.
    QVERIFY(!d->findChild<QWidget*>(QStringLiteral("recharge_balance_warning")));
    app_->check(QStringLiteral("recharge-dialog"));
    readContractAndPick(d, 10);
    // One credit costs ¥0.1, so 10 yuan give 10 / 0.1 = 100.00 credits.
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("recharge_conversion"))->text(),
             QStringLiteral("可获得 100.00 额度"));
    const QScrollBar* contractBar = d->findChild<QTextEdit*>()->verticalScrollBar();
    const int readTo = contractBar->value();
    // Guards the later comparison: with a contract too short to scroll, both positions would be 0
    // and would prove nothing about a jump to the top.
    QVERIFY(readTo > 0);
    app_->click(QStringLiteral("recharge_confirm_payment_button"));
    app_->waitForDialog(QStringLiteral("qr-recharge-dialog"));
    app_->check(QStringLiteral("qr-recharge-dialog"));

    // The order was stored before anything was paid, under the account's key.
    QCOMPARE(app_->payments().orders.size(), size_t(1));
    const standin::PaymentsData::Order order = lastOrder();
    // Orders are kept in cents: 10 yuan × 100 = 1000.
    QCOMPARE(order.info.amountCents, qint64(1000));
    QCOMPARE(order.info.channel, PaymentClientChannel::qr);
    QCOMPARE(app_->pending().size(), size_t(1));
    QCOMPARE(app_->pending().front().outTradeNo, order.info.outTradeNo);
    QVERIFY(d->findChild<QTextEdit*>()->toPlainText().contains(QStringLiteral("合同编号：") +
                                                               order.info.outTradeNo));
    // The order's number came into the contract where the reader had read to; it did not jump to the top.
    QCOMPARE(contractBar->value(), readTo);
    QCOMPARE(app_->host->findChild<QLabel*>(QStringLiteral("qr_recharge_amount"))->text(),
             QStringLiteral("金额：¥10.00（100.00 积分）"));

    // Requesting the address held in the QR code takes the place of the phone's scan; 200 is the
    // HTTP status of the answer.
    QCOMPARE(app_->requestPayAddress(*order.info.qrCode), 200);
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("qr-recharge-dialog")), kBound);
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("recharge-dialog")), kBound);
    QCOMPARE(successToasts(app_->toasts()), QStringList{QStringLiteral("支付成功，积分 +100.00")});
    // The whole key must be gone from the preferences once the only pending order is settled.
    QVERIFY(!app_->preferences->contains(app_->pendingKey()));
    // The panel under the dialogs shows the balance the payment raised (123.45 + 100.00).
    QTRY_COMPARE_WITH_TIMEOUT(app_->textOf(QStringLiteral("balance-total")), QStringLiteral("余额：223.45"),
                              kBound);
    // The order's notice is taken: neither a late status answer nor the poller can show a second one.
    QVERIFY(!payments::claimRechargeNotice(order.info.outTradeNo));
    QVERIFY(!payments::claimRecoveryNotice(order.info.outTradeNo));
    // The pay token must not reach any log line or error report. The loop covers every line since
    // init(), including those written while paying.
    for (const QString& line : loggedLines()) {
      QVERIFY2(!line.contains(order.payToken), qPrintable(line));
    }
  }

  // Runs the app twice against the same server. In the first run an order is made and left unpaid;
  // it is paid while the app is stopped; the second run must find it among the stored pending
  // orders and announce it without any dialog being opened.
  void closedUnpaidIsSettledAfterARestart() {
    app_->signInAuthor();
    app_->startShown();
    QWidget* page = app_->router()->currentPage();
    // start() sets the dialog's task going without waiting for it, so the test can click in the
    // dialog and read the answer from result afterwards.
    auto result = start(payments::showRechargeDialog(page, {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    readContractAndPick(dialog(), 30);
    app_->click(QStringLiteral("recharge_confirm_payment_button"));
    app_->waitForDialog(QStringLiteral("qr-recharge-dialog"));
    app_->click(QStringLiteral("qr_recharge_close"));
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("qr-recharge-dialog")), kBound);
    // Busy ends with the QR dialog; an order exists, so "返回" answers false.
    app_->click(QStringLiteral("recharge_back_button"));
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(result->get(), std::optional<bool>(false));
    // Closing the dialogs must not drop the unpaid order: this stored entry is what the next start
    // has to work from.
    QCOMPARE(app_->pending().size(), size_t(1));

    const QString outTradeNo = lastOrder().info.outTradeNo;
    app_->stop();
    // Paid while the app was closed.
    QVERIFY(app_->payments().pay(outTradeNo));
    app_->startShown();
    // 30 yuan are 300.00 credits, so the notice after the restart carries the amount of the
    // earlier order.
    QTRY_COMPARE_WITH_TIMEOUT(successToasts(app_->toasts()),
                              QStringList{QStringLiteral("支付成功，积分 +300.00")}, kBound);
    QVERIFY(!app_->preferences->contains(app_->pendingKey()));
  }

  // The answer has three values: nothing when no order was made, false when an order exists but
  // its payment is not confirmed, and true when it is. This covers the first.
  void backBeforeAnyOrderAnswersNothing() {
    app_->signInAuthor();
    app_->startShown();
    auto result = start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    app_->click(QStringLiteral("recharge_back_button"));
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(result->get(), std::optional<bool>());
  }

  void presetsFollowTheField() {
    app_->signInAuthor();
    app_->startShown();
    start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    RechargeDialog* d = dialog();
    app_->click(QStringLiteral("recharge_preset_50"));
    QCOMPARE(d->presets()->markedPreset(), std::optional<qint64>(50));
    // The text is typed as key events, as an author would do it, so the field takes the path of an
    // edit by hand and not that of a preset.
    d->amountField()->clear();
    QTest::keyClicks(d->amountField(), QStringLiteral("30"));
    // Typing 30 leaves no preset marked although there is a preset of 30. The mark tells which
    // button was pressed, not which amount the field holds.
    QCOMPARE(d->presets()->markedPreset(), std::optional<qint64>());
    app_->click(QStringLiteral("recharge_preset_30"));
    QCOMPARE(d->presets()->markedPreset(), std::optional<qint64>(30));
    QCOMPARE(d->amountField()->text(), QStringLiteral("30"));
  }

  // The field keeps the keys typed: an amount that is no whole number of yuan is said so under it and
  // refused at the pay button, never read as another amount.
  void typedAmountsMeanWhatWasTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");  // empty: none
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<qint64>("cents");  // 0: no order
    // The conversion label falls back to this plain rate whenever the field holds no amount that
    // can be ordered.
    const QString rate = QStringLiteral("1 额度 = ¥0.1");
    QTest::newRow("fraction") << "12.5"
                              << "请输入整数金额" << rate << qint64(0);
    QTest::newRow("exponent") << "1e3"
                              << "请输入整数金额" << rate << qint64(0);
    QTest::newRow("zero") << "0"
                          << "请输入有效充值金额" << rate << qint64(0);
    QTest::newRow("negative") << "-1"
                              << "请输入有效充值金额" << rate << qint64(0);
    // Credits are counted in hundredths, 1000 to the yuan. 9223372036854775 × 1000 still fits a
    // signed 64-bit integer, whose maximum is 9223372036854775807; one yuan more would overflow.
    QTest::newRow("past the maximum") << "9223372036854776"
                                      << "充值金额不能超过 9223372036854775 元" << rate << qint64(0);
    // Full-width digits count as digits: the field keeps them as typed, and the order is for 12
    // yuan, which is 1200 cents and 120.00 credits.
    QTest::newRow("full-width digits") << "１２" << QString() << "可获得 120.00 额度" << qint64(1200);
    QTest::newRow("whole yuan") << "30" << QString() << "可获得 300.00 额度" << qint64(3000);
  }
  void typedAmountsMeanWhatWasTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(QString, conversion);
    QFETCH(qint64, cents);
    app_->signInAuthor();
    app_->startShown();
    RechargeDialog* d = openFromMePanel();
    QVERIFY(d);
    // With the contract read the pay button is enabled even for a bad amount, so the refusal has
    // to come from pressing it.
    scrollToEnd(d->contract());
    QTRY_VERIFY_WITH_TIMEOUT(d->payButton()->isEnabled(), kBound);
    d->amountField()->setFocus();
    typeText(d->amountField(), typed);
    QCOMPARE(d->amountField()->text(), typed);
    auto* said = d->findChild<QLabel*>(QStringLiteral("recharge_amount_problem"));
    QVERIFY(said);
    QCOMPARE(said->isVisible(), !problem.isEmpty());
    if (!problem.isEmpty()) QCOMPARE(said->text(), problem);
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("recharge_conversion"))->text(), conversion);
    // Earlier toasts are cleared so that the list can be compared as a whole; a second toast would
    // then fail the test as well.
    app_->clearToasts();
    app_->click(QStringLiteral("recharge_confirm_payment_button"));
    if (cents == 0) {
      // The toast is the same for every refused amount, while the label under the field names the
      // particular problem, such as "请输入整数金额" for 12.5.
      QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("请输入有效充值金额")}, kBound);
      QVERIFY(app_->payments().orders.empty());
      return;
    }
    app_->waitForDialog(QStringLiteral("qr-recharge-dialog"));
    QCOMPARE(app_->payments().orders.size(), size_t(1));
    QCOMPARE(lastOrder().info.amountCents, cents);
  }

  void warningShowsTheAmountsGiven_data() {
    QTest::addColumn<bool>("commercialOnly");
    QTest::addColumn<bool>("withBalance");
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<QString>("theme");
    // Amounts are passed in hundredths: 120 reads 1.20 and 3000 reads 30.00.
    QTest::newRow("both") << false << true << "当前余额：1.20\n本次操作需要：30.00"
                          << "light";
    QTest::newRow("both, dark") << false << true << "当前余额：1.20\n本次操作需要：30.00"
                                << "dark";
    // An unknown balance is shown as "-" and not as 0.00, so the author is not told of an empty
    // account.
    QTest::newRow("only the requirement") << false << false << "当前余额：-\n本次操作需要：30.00"
                                          << "light";
    // With commercialOnly the first line says "额度" in place of "当前余额", and the requirement gets
    // the unit "额度".
    QTest::newRow("purchased credits only") << true << true << "额度：1.20\n本次操作需要：30.00 额度"
                                            << "light";
  }
  void warningShowsTheAmountsGiven() {
    QFETCH(bool, commercialOnly);
    QFETCH(bool, withBalance);
    QFETCH(QString, amounts);
    QFETCH(QString, theme);
    app_->theme = theme;
    app_->signInAuthor();
    app_->startShown();
    // The sync's offer is the dialog.
    const std::shared_ptr<spectrum::RechargeOffer> offer =
        app_->container().read(spectrum::rechargeOfferProvider);
    auto result = start(offer->offer(app_->router()->currentPage(), 3000,
                                     withBalance ? std::optional<qint64>(120) : std::nullopt, commercialOnly,
                                     QStringLiteral("同步需要消耗制作费。")));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    QCOMPARE(app_->textOf(QStringLiteral("recharge_balance_amounts")), amounts);
    // The test for the prefix takes in both "both" and "both, dark", so this dialog is checked
    // once per theme.
    if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("both")))
      app_->check(QStringLiteral("recharge-dialog-short"));
    app_->click(QStringLiteral("recharge_back_button"));
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(result->get(), std::optional<bool>());
  }

  // The teacher pages use an entry point of their own. The same rules must hold there: 50 reads
  // 0.50, 2000 reads 20.00, and commercialOnly chooses the "额度" wording.
  void teacherPagesOpenTheDialogWithTheirAmounts() {
    app_->signInAuthor();
    app_->startShown();
    auto result = start(teacher::openRechargeDialog(app_->router()->currentPage(), &app_->container(),
                                                    {.currentBalance = 50,
                                                     .commercialOnly = true,
                                                     .reason = QStringLiteral("开放学生查看需要额度"),
                                                     .requiredAmount = 2000}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    QCOMPARE(app_->textOf(QStringLiteral("recharge_balance_amounts")),
             QStringLiteral("额度：0.50\n本次操作需要：20.00 额度"));
    app_->click(QStringLiteral("recharge_back_button"));
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(result->get(), std::optional<bool>());
  }

  void aSyncShortOfBalanceOffersTheRecharge() {
    app_->signInAuthor();
    workspace::WorkspacePage* page = openSpectrum(R"([{"title": "函数", "kind": "directory"}])");
    QVERIFY(page);
    auto& documents = standin::spectrumDocumentsOf(app_->server);
    documents.nextSyncError = SyncErrorCode::insufficientBalance;
    documents.nextRequiredPoints = 500;
    // The save service is read from the container that belongs to the workspace page, so it is the
    // one working on the spectrum opened there.
    state::StateContainer* scope = state::StateScope::containerOf(page);
    // The sync does not finish until the dialog it opens is answered. It is therefore only started
    // here, and waited for after "返回" has been clicked.
    auto syncing = start(scope->read(spectrum::mindmapSaveServiceProvider)->sync(page, true));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    QCOMPARE(app_->textOf(QStringLiteral("recharge_balance_amounts")),
             QStringLiteral("当前余额：123.45\n本次操作需要：5.00"));
    app_->click(QStringLiteral("recharge_back_button"));
    QVERIFY(waitDone(*syncing, kBound));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(QStringLiteral("余额不足（需 5.00 积分），同步已中断")),
                             kBound);
  }

  // A sync that made a picture ready whose upload the server refuses for want of points: after "同步成功"
  // the points confirmation for the media, then by its answer another upload, "支付确认中…" or the short
  // balance with the points it needs; never a failed sync.
  void mediaShortOfPointsAfterASyncOffersTheRecharge_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<qint64>("spectrum");
    // Each row uses a spectrum id of its own, so it does not meet what the row before left in the
    // local cache.
    QTest::newRow("closed") << "closed"
                            << "媒体上传余额不足（需 0.20 积分）" << qint64(21);
    QTest::newRow("payment being confirmed") << "unconfirmed"
                                             << "支付确认中，到账后请重试媒体上传" << qint64(22);
    QTest::newRow("paid") << "paid"
                          << "" << qint64(23);
  }
  // The steps build on each other: load the document, register a picture, commit an edit so that
  // there is something to sync, sync, then answer the offer in one of three ways. The refused
  // picture must stay ready until it is paid for and must not turn the sync into a failure.
  void mediaShortOfPointsAfterASyncOffersTheRecharge() {
    QFETCH(QString, answer);
    QFETCH(QString, toast);
    QFETCH(qint64, spectrum);
    app_->signInAuthor();
    workspace::WorkspacePage* page = openSpectrum(R"([{"title": "函数", "kind": "directory", "children": [
        {"title": "单调", "kind": "section", "body": "增函数的图像上升。"}]}])",
                                                  spectrum);
    QVERIFY(page);
    state::StateContainer* scope = state::StateScope::containerOf(page);
    auto& mindmap = scope->notifier(spectrum::editMindmapProvider);
    std::optional<ServerNode> lecture;
    // The document loads asynchronously, so the condition is tried again until the section node is
    // there. The node is copied out, since the state may be replaced while the test goes on.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const std::optional<spectrum::EditMindmapState> loaded = mindmap.current();
          if (!loaded) return false;
          for (const auto& node : loaded->document->nodes)
            if (node->title.contains(u"单调")) lecture = *node;
          return lecture.has_value();
        }(),
        kBound);
    ServerNode edited = *lecture;
    // A picture of 2 MB costs 0.20 points to upload; the author holds 0.10.
    standin::socialDataOf(app_->server).balanceOfPhone(kAuthorPhone)->balance = 10;
    media::PendingMediaUpload upload;
    upload.embedUuid = Uuid::generate().text();
    upload.node = edited.id;
    upload.spectrumId = spectrum;
    upload.deltaType = DeltaType::introBody;
    upload.contentType = QStringLiteral("image/png");
    upload.fileName = QStringLiteral("函数图像.png");
    // The bytes are filler, not a real picture; it is their number that sets the price.
    upload.bytes = QByteArray(2 * 1024 * 1024, 'p');
    // The picture is registered for the node before the edit is committed and synced, so that it
    // is already waiting when the sync runs.
    scope->notifier(media::pendingMediaProvider).registerUpload(upload);
    // Titles are edited as rich text: a JSON list of inserts that ends in a line break.
    edited.title = QStringLiteral("[{\"insert\":\"单调性\\n\"}]");
    QVERIFY(waitDone(
        *start(scope->read(spectrum::mindmapSaveServiceProvider)->commitNodeEdit(edited, {}, page)), kBound));

    // Created before the sync is started, because "同步成功" may already have disappeared when the
    // dialog is up.
    ToastRecorder toasts;
    QTRY_VERIFY_WITH_TIMEOUT(page->saveBar()->syncButton()->isEnabled(), kBound);
    QTest::mouseClick(page->saveBar()->syncButton(), Qt::LeftButton);
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    QVERIFY(toasts.shown.contains(QStringLiteral("同步成功")));
    QVERIFY(labelsOf(openDialogNamed(QStringLiteral("recharge-dialog"))).contains(u"媒体上传需要消耗积分"));
    QCOMPARE(app_->textOf(QStringLiteral("recharge_balance_amounts")),
             QStringLiteral("当前余额：0.10\n本次操作需要：0.20"));
    media::PendingMedia& pending = scope->notifier(media::pendingMediaProvider);
    // The refusal keeps the picture in readyToUpload, so it can be sent again without another edit
    // or sync.
    QCOMPARE(pending.entry(upload.embedUuid)->status, media::PendingMediaStatus::readyToUpload);
    if (answer == u"closed") {
      app_->click(QStringLiteral("recharge_back_button"));
    } else {
      readContractAndPick(dialog(), 10);
      app_->click(QStringLiteral("recharge_confirm_payment_button"));
      app_->waitForDialog(QStringLiteral("qr-recharge-dialog"));
      if (answer == u"paid") {
        // The 10 yuan add 100.00 credits, far more than the 0.20 needed. From here the dialogs
        // close and the upload is repeated without another click.
        QCOMPARE(app_->requestPayAddress(*lastOrder().info.qrCode), 200);
      } else {
        // An order exists but is unpaid, so the recharge answers false. That leads to "支付确认中…",
        // where closing without an order leads to the short balance.
        app_->click(QStringLiteral("qr_recharge_close"));
        QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("qr-recharge-dialog")), kBound);
        app_->click(QStringLiteral("recharge_back_button"));
      }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!openDialogNamed(QStringLiteral("recharge-dialog")), kBound);
    if (answer == u"paid") {
      // Uploaded again, now paid for.
      QTRY_VERIFY_WITH_TIMEOUT(!pending.entry(upload.embedUuid), kBound);
      const auto& store = standin::objectStoreOf(app_->server);
      // The entry's disappearance alone could also mean that it was dropped, so the object is
      // looked up in the store under its spectrum and embed id, and the latest confirmation must
      // be a success.
      QVERIFY(store.objects.contains(standin::ObjectStore::objectId(spectrum, upload.embedUuid)));
      QVERIFY(store.confirmations.back().success);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(toasts.shown.contains(toast), kBound);
      QCOMPARE(pending.entry(upload.embedUuid)->status, media::PendingMediaStatus::readyToUpload);
    }
    QVERIFY(dialogsSettled());
    // Checks everything shown since before the sync, so a failure toast that came and went is
    // found too.
    for (const QString& shown : toasts.shown) QVERIFY2(!shown.startsWith(u"同步失败"), qPrintable(shown));
    // The workspace goes on with the synced document.
    QVERIFY(mindmap.current() && mindmap.current()->syncedToCloud);
  }

  void readerHearsThatPaymentIsForAuthors() {
    app_->signInAuthor(false, true);
    app_->startShown();
    // Waits until the user is loaded, so that the offer is decided for the reader signed in and
    // not for a state still loading.
    QTRY_VERIFY_WITH_TIMEOUT(!payments::appUserStillLoading(app_->container()), kBound);
    auto result = start(payments::offerRecharge(app_->router()->currentPage(), &app_->container(),
                                                payments::RechargeRequest{}));
    app_->waitForDialog(QStringLiteral("reader-payment-notice"));
    QVERIFY(!openDialogNamed(QStringLiteral("recharge-dialog")));
    // Dismisses the notice through its overlay without pressing a button; the offer must still
    // finish, and with no answer.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (auto* overlay : top->findChildren<views::ModalOverlay*>()) overlay->dismiss();
    }
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(result->get(), std::optional<bool>());
  }

  void ordersAreRefusedBeforeAnyCall_data() {
    QTest::addColumn<bool>("contractRead");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("toast");
    // The amount in this row is valid, so the refusal can only be due to the unread contract.
    QTest::newRow("contract unread") << false << "30"
                                     << "请阅读交易合同后再继续";
    QTest::newRow("zero") << true << "0"
                          << "请输入有效充值金额";
    QTest::newRow("negative") << true << "-5"
                              << "请输入有效充值金额";
    QTest::newRow("fraction") << true << "12.5"
                              << "请输入有效充值金额";
    QTest::newRow("empty") << true << ""
                           << "请输入有效充值金额";
    // The same limit as in the field: 9223372036854776 × 1000 hundredths no longer fits 64 bits.
    QTest::newRow("credits would overflow") << true << "9223372036854776"
                                            << "请输入有效充值金额";
  }
  // Calls the controller directly, past the disabled pay button and the field's own messages, to
  // show that the controller refuses such orders by itself.
  void ordersAreRefusedBeforeAnyCall() {
    QFETCH(bool, contractRead);
    QFETCH(QString, amount);
    QFETCH(QString, toast);
    app_->signInAuthor();
    app_->startShown();
    start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    payments::RechargeDialogController* controller = dialog()->controller();
    if (contractRead) controller->markContractRead();
    app_->clearToasts();
    auto order = start(controller->createQrOrder(amount));
    QVERIFY(waitDone(*order, kBound));
    QVERIFY(!order->get());
    QCOMPARE(app_->toasts(), QStringList{toast});
    QVERIFY(!controller->state().busy);
    // A count of zero shows that the refusal was decided in the app and the server was never
    // asked.
    QCOMPARE(app_->server.callCount(QStringLiteral("payment"), QStringLiteral("createRechargeOrder")), 0);
    // Busy: refused without a word.
    controller->markContractRead();
    // With the contract read and 30 a valid amount, busy is the one reason left to refuse.
    controller->setBusy(true);
    app_->clearToasts();
    auto busy = start(controller->createQrOrder(QStringLiteral("30")));
    QVERIFY(waitDone(*busy, kBound));
    QVERIFY(app_->toasts().isEmpty());
  }

  void orderWithoutQrCodeClearsBusy() {
    app_->signInAuthor();
    app_->payments().answerWithoutPayAddress = true;
    app_->startShown();
    start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    readContractAndPick(dialog(), 10);
    app_->clearToasts();
    app_->click(QStringLiteral("recharge_confirm_payment_button"));
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("发生错误，请稍后重试")}, kBound);
    // Busy must end on this path too, otherwise the dialog would stay locked after the failure.
    QVERIFY(!dialog()->controller()->state().busy);
    QVERIFY(!openDialogNamed(QStringLiteral("qr-recharge-dialog")));
    // The author sees a general message; the log names the missing field, and does so exactly
    // once.
    QCOMPARE(loggedLines().filter(QStringLiteral("扫码充值结果缺少 qrCode")).size(), 1);
  }

  void appChannel_data() {
    QTest::addColumn<bool>("paidBeforeAnswer");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("dialogClosed");
    // Status 9000 occurs in two rows: the payment app's word alone does not count as paid. What
    // tells them apart is whether the server has the payment when the app asks.
    QTest::newRow("paid") << true << "9000"
                          << "支付成功，到账可能有延迟" << true;
    QTest::newRow("not confirmed yet") << false << "9000"
                                       << "支付结果确认中，到账可能有延迟" << true;
    QTest::newRow("cancelled") << false << "6001"
                               << "已取消支付" << false;
    QTest::newRow("failed") << false << "4000"
                            << "支付失败：4000" << false;
  }
  void appChannel() {
    QFETCH(bool, paidBeforeAnswer);
    QFETCH(QString, status);
    QFETCH(QString, toast);
    QFETCH(bool, dialogClosed);
    auto sdk = std::make_shared<ScriptedAlipaySdk>();
    sdk->resultStatus = status;
    PaymentsApp* app = app_.get();
    // Runs when the order is handed to the payment app, so in the "paid" row the server already
    // knows of the payment before the status comes back.
    sdk->onPay = [app, paidBeforeAnswer](const QString&) {
      if (paidBeforeAnswer) app->payments().pay(app->payments().orders.back().info.outTradeNo);
    };
    app_->useSdk(sdk);
    // The platform and the scripted app are set before the start; with iOS the order must then
    // carry the app channel.
    app_->usePlatform({.kind = payments::PlatformKind::iOS, .name = QStringLiteral("iOS")});
    app_->signInAuthor();
    app_->startShown();
    auto result = start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    readContractAndPick(dialog(), 50);
    app_->clearToasts();
    app_->click(QStringLiteral("recharge_confirm_payment_button"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->toasts().contains(toast), kBound);
    QCOMPARE(app_->payments().orders.back().info.channel, PaymentClientChannel::app);
    QCOMPARE(sdk->paidOrders.size(), 1);
    if (dialogClosed) {
      QVERIFY(waitDone(*result, kBound));
      // Both closing rows have status 9000, but the answer is true only for the payment the server
      // confirmed; the unconfirmed one gives false.
      QCOMPARE(result->get(), std::optional<bool>(paidBeforeAnswer));
    } else {
      // After a cancelled or failed payment the dialog stays open and becomes free again, so the
      // author can try once more.
      QVERIFY(!result->done);
      QTRY_VERIFY_WITH_TIMEOUT(!dialog()->controller()->state().busy, kBound);
    }
    // Only a confirmed payment leaves the store; the others wait for the poller.
    QCOMPARE(app_->pending().size(), size_t(paidBeforeAnswer ? 0 : 1));
    // The order text handed to the payment app must not appear in the log. first() is valid here
    // because exactly one entry was checked above.
    for (const QString& line : loggedLines()) {
      QVERIFY2(!line.contains(sdk->paidOrders.first()), qPrintable(line));
    }
  }

  void secondPressDuringTheAppCheckMakesNoSecondOrder() {
    auto sdk = std::make_shared<ScriptedAlipaySdk>();
    sdk->installed = false;
    // The delay keeps the check for the payment app unfinished while the second press arrives.
    sdk->checkDelayMs = 300;
    app_->useSdk(sdk);
    app_->usePlatform({.kind = payments::PlatformKind::android, .name = QStringLiteral("Android")});
    app_->signInAuthor();
    app_->startShown();
    start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    RechargeDialog* d = dialog();
    readContractAndPick(d, 10);
    // Both presses are direct calls in the same thread with no event loop between them, so the
    // second lands while the first is still waiting for the check.
    QMetaObject::invokeMethod(d->payButton(), "click");
    QMetaObject::invokeMethod(d->payButton(), "click");
    // No payment app: the QR flow takes over with exactly one order.
    app_->waitForDialog(QStringLiteral("qr-recharge-dialog"));
    // One check, and not merely one order, shows that the second press was stopped before it began
    // any work.
    QCOMPARE(sdk->checks, 1);
    QCOMPARE(app_->payments().orders.size(), size_t(1));
    QCOMPARE(app_->payments().orders.back().info.channel, PaymentClientChannel::qr);
    QTRY_VERIFY_WITH_TIMEOUT(
        app_->toasts().contains(QStringLiteral("未检测到支付宝客户端，已切换为扫码支付")), kBound);
  }

  // On the web the order gets the wap channel and the dialog closes as soon as it is made. The
  // payment is still open then, so the answer is false.
  void webChannelClosesWithFalse() {
    app_->usePlatform({.isWeb = true, .kind = payments::PlatformKind::other, .name = QStringLiteral("web")});
    app_->signInAuthor();
    app_->startShown();
    auto result = start(payments::showRechargeDialog(app_->router()->currentPage(), {}));
    app_->waitForDialog(QStringLiteral("recharge-dialog"));
    readContractAndPick(dialog(), 10);
    app_->click(QStringLiteral("recharge_confirm_payment_button"));
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(result->get(), std::optional<bool>(false));
    QCOMPARE(app_->payments().orders.back().info.channel, PaymentClientChannel::wap);
    const QString payUrl = app_->payments().orders.back().info.payUrl.value_or(QString());
    // Every string contains the empty string, so the search in the log lines means something only
    // when there is an address to look for.
    QVERIFY(!payUrl.isEmpty());
    for (const QString& line : loggedLines()) QVERIFY2(!line.contains(payUrl), qPrintable(line));
  }
};

// The class has Q_OBJECT in a .cpp file, so the moc output must be included below it, or its
// meta-object code would be missing at link time.
QTEST_MAIN(TestRechargeFlow)
#include "test_recharge_flow.moc"
