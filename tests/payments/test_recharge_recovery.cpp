// Orders that outlive their dialog, in the whole app against the stand-in: the recovery poller settles what
// a restart finds in the store (paid, closed, waiting, expired) with one notice each and backs off only for
// orders still waiting; the QR dialog's two ways of hearing of a payment and its status texts.
#include <memory>
#include <utility>
#include <vector>

#include "frame/helpers/app_log.h"
#include "payments/qr_recharge_dialog.h"
#include "payments/recharge_recovery.h"
#include "payments_app.h"
#include "stand_in_stream_server.h"

using namespace vorlen;
using namespace vorlen::test;
using payments::PendingRecharge;

namespace {

// Poll intervals in milliseconds. With orders waiting the interval goes 400, 800, 1000: the third
// step would give 1200, so the cap holds it. kMax lies between two steps on purpose of the checks
// below, which can then tell the cap from plain growth.
constexpr int kBase = 400;
constexpr int kStep = 400;
constexpr int kMax = 1000;

payments::RechargeTimings quickTimings() {
  payments::RechargeTimings t;
  t.qrStatusCheckMs = 300;
  t.recoveryBaseMs = kBase;
  t.recoveryStepMs = kStep;
  t.recoveryMaxMs = kMax;
  return t;
}

}  // namespace

class TestRechargeRecovery : public QObject {
  Q_OBJECT

  std::unique_ptr<PaymentsApp> app_;

  // An order of the author on the stand-in and in the author's store, created `ageSeconds` ago.
  QString storedOrder(qint64 cents, qint64 ageSeconds = 0) {
    const QString no = app_->payments().addOrder(app_->authorId, PaymentClientChannel::qr, cents);
    const Timestamp created =
        Timestamp::fromMilliseconds(Timestamp::now().millisecondsSinceEpoch() - ageSeconds * 1000, false);
    // Points are hundredths in the notices: 1000 cents give 10000 points, shown as "+100.00".
    payments::PendingRechargeStore(app_->preferences.get())
        .upsert(app_->authorId.text(), {.outTradeNo = no,
                                        .channel = PaymentClientChannel::qr,
                                        .amountCents = cents,
                                        .points = cents * 10,
                                        .createdAt = created});
    return no;
  }
  payments::RechargeRecoveryController& poller() {
    return *app_->container().read(payments::rechargeRecoveryControllerProvider);
  }
  // Waits for the next poll to end.
  bool nextPoll() {
    // The spy sees only signals sent after this line, but a poll already running counts when it
    // ends. A test that needs a whole new poll must first see that none is in flight.
    QSignalSpy finished(&poller(), &payments::RechargeRecoveryController::pollFinished);
    return finished.wait(kBound);
  }
  QStringList storedOrders() {
    QStringList out;
    for (const PendingRecharge& r : app_->pending()) out << r.outTradeNo;
    return out;
  }

  // Opens the QR dialog of a new QR order of the author.
  std::shared_ptr<Outcome<bool>> openQrDialog(const QString& outTradeNo) {
    const auto& info = app_->payments().orderOf(outTradeNo)->info;
    AlipayPrecreateOrderInfo order{.qrCode = *info.qrCode,
                                   .outTradeNo = info.outTradeNo,
                                   .amountCents = info.amountCents,
                                   .points = info.points};
    // The dialog runs on while the test goes on: the returned outcome is done only when the dialog
    // has closed. The app must be started before, as the dialog opens over the router's current
    // page.
    auto result = start(payments::showQrRechargeDialog(app_->router()->currentPage(), order));
    app_->waitForDialog(QStringLiteral("qr-recharge-dialog"));
    return result;
  }
  // Only the refresh button checks.
  void slowQrChecks() {
    // init() has already put the quick timings among the overrides, so these go before the new
    // ones come in. This drops every override, so a test that needs others must add them after
    // this call, and all of it before the app starts.
    app_->overrides.clear();
    payments::RechargeTimings timings = quickTimings();
    // Ten minutes, so that the periodic check does not come in between and change the message or
    // settle the order first.
    timings.qrStatusCheckMs = 600000;
    app_->useTimings(timings);
  }
  QString message() { return app_->textOf(QStringLiteral("qr_recharge_message")); }

 private slots:
  void init() {
    app_ = std::make_unique<PaymentsApp>();
    app_->useTimings(quickTimings());
    app_->signInAuthor();
  }
  void cleanup() { app_.reset(); }

  void aRestartSettlesWhatTheStoreHolds() {
    const QString paid = storedOrder(1000);
    const QString closed = storedOrder(2000);
    const QString waiting = storedOrder(3000);
    // 86401 seconds is just past a day, while the 86398 of dayOld leaves two seconds for the app
    // to start and poll before that order passes the mark too.
    const QString expired = storedOrder(4000, 24 * 3600 + 1);
    const QString expiredButPaid = storedOrder(5000, 24 * 3600 + 1);
    // Exactly a day old still counts as live.
    const QString dayOld = storedOrder(6000, 24 * 3600 - 2);
    QVERIFY(app_->payments().pay(paid));
    app_->payments().close(closed);
    // An answer of paid counts for more than the age: this order must bring the success notice of
    // its 50000 points, "+500.00", and not the one for expiry.
    QVERIFY(app_->payments().pay(expiredButPaid));
    app_->startShown();
    QTRY_COMPARE_WITH_TIMEOUT(storedOrders(), (QStringList{waiting, dayOld}), kBound);
    QStringList toasts = app_->toasts();
    // The order of the notices is not part of the check. The expected list must itself be written
    // in sorted order.
    toasts.sort();
    QCOMPARE(toasts, (QStringList{QStringLiteral("充值订单已关闭，请重新发起支付"),
                                  QStringLiteral("充值订单已过期，请重新发起支付"),
                                  QStringLiteral("支付成功，积分 +100.00"),
                                  QStringLiteral("支付成功，积分 +500.00")}));
    // Two orders stayed: the interval grew once.
    QTRY_COMPARE_WITH_TIMEOUT(poller().currentIntervalMs(), kBase + kStep, kBound);
  }

  void onlyOrdersThatStayLengthenTheInterval() {
    const QString paid = storedOrder(1000);
    QVERIFY(app_->payments().pay(paid));
    app_->startShown();
    QTRY_VERIFY_WITH_TIMEOUT(storedOrders().isEmpty(), kBound);
    // Found paid: no back-off.
    QTRY_VERIFY_WITH_TIMEOUT(!poller().pollInFlight(), kBound);
    QCOMPARE(poller().currentIntervalMs(), kBase);

    // The poll that settled the first order has ended by now, so the next pollFinished belongs to
    // a poll that can find this one.
    const QString waiting = storedOrder(1000);
    QVERIFY(nextPoll());
    QCOMPARE(poller().currentIntervalMs(), kBase + kStep);
    QVERIFY(nextPoll());
    QCOMPARE(poller().currentIntervalMs(), kMax);
    QVERIFY(nextPoll());
    QCOMPARE(poller().currentIntervalMs(), kMax);
    // Paid at last: one notice, and the interval is back at its base.
    app_->clearToasts();
    QVERIFY(app_->payments().pay(waiting));
    QVERIFY(nextPoll());
    QCOMPARE(poller().currentIntervalMs(), kBase);
    QCOMPARE(app_->toasts(), QStringList{QStringLiteral("支付成功，积分 +100.00")});
    // With the last order settled the key itself goes; no empty list is left behind.
    QVERIFY(!app_->preferences->contains(app_->pendingKey()));
  }

  void failedQueriesKeepTheOrderAndBackOff() {
    const QString waiting = storedOrder(1000);
    app_->payments().failing.insert(QStringLiteral("payment.queryRechargeOrderStatus"));
    app_->startShown();
    // A failed query says nothing about the payment, so the order counts as still waiting: 400 +
    // 400 = 800, and no notice.
    QTRY_COMPARE_WITH_TIMEOUT(poller().currentIntervalMs(), kBase + kStep, kBound);
    QCOMPARE(storedOrders(), QStringList{waiting});
    QVERIFY(app_->toasts().isEmpty());
  }

  void damagedEntriesAreSkippedAndTheRestPolled() {
    const QString paid = storedOrder(1000);
    QVERIFY(app_->payments().pay(paid));
    const QString key = app_->pendingKey();
    QString text = *app_->preferences->getString(key);
    // The stored text is a JSON array, so position 1 is just after its "[". The new first element
    // has an order number but none of the other fields.
    text.insert(1, QStringLiteral("{\"outTradeNo\":\"X\"},"));
    app_->preferences->setValue(key, text);
    QStringList log;
    setAppLogSink([&log](const QString& line) { log << line; });
    app_->startShown();
    QTRY_COMPARE_WITH_TIMEOUT(app_->toasts(), QStringList{QStringLiteral("支付成功，积分 +100.00")}, kBound);
    setAppLogSink({});
    // The damaged entry goes too, once the order beside it is settled.
    QVERIFY(!app_->preferences->contains(key));
    QCOMPARE(log.filter(QStringLiteral("PendingRechargeStore: 跳过损坏记录 ")).size(), 1);
  }

  void signingOutStopsThePoller() {
    // The order stays unpaid, so the timer has a reason to run until the sign-out.
    storedOrder(1000);
    app_->startShown();
    QVERIFY(nextPoll());
    QVERIFY(poller().timerActive());
    auto out = run(app_->account().session->updateSignedInUser(std::nullopt), kBound);
    QVERIFY(out->done);
    // The provider is read anew on each try, so the check is of the controller the container holds
    // at that moment.
    QTRY_VERIFY_WITH_TIMEOUT(
        !app_->container().read(payments::rechargeRecoveryControllerProvider)->timerActive(), kBound);
  }

  void qrDialogHearsOfThePaymentByPollingWhenTheStreamEnds() {
    // Paying now sends nothing on the stream, which leaves the status query as the way to hear of
    // it.
    app_->payments().notifyOnPay = false;
    // The polls wait while the stream's end is read, so that no unpaid answer replaces its message first.
    standin::PaymentsData* data = &app_->payments();
    // Reads the order at the moment of the call, so a query held back before the payment is still
    // answered as paid when it is resolved after it.
    const auto statusOf = [data](const QString& outTradeNo) {
      const standin::PaymentsData::Order* order = data->orderOf(outTradeNo);
      RechargeOrderStatusInfo status;
      status.provider = order->info.provider;
      status.outTradeNo = outTradeNo;
      status.tradeStatus = order->tradeStatus;
      status.paid = order->paid;
      return standin::Response{.body = dumpJson(status.toJson())};
    };
    // Shared, because the handler below stays with the server after this function has returned.
    auto held = std::make_shared<std::vector<std::pair<QString, std::shared_ptr<standin::DeferredAnswer>>>>();
    auto holding = std::make_shared<bool>(true);
    app_->server.onRaw(QStringLiteral("payment"), QStringLiteral("queryRechargeOrderStatus"),
                       [statusOf, held, holding](const standin::Call& call) {
                         const QString no =
                             QString::fromStdString(call.args.at("outTradeNo").get<std::string>());
                         if (!*holding) return statusOf(no);
                         held->emplace_back(no, std::make_shared<standin::DeferredAnswer>());
                         return standin::Response{.deferred = held->back().second};
                       });
    app_->startShown();
    const QString no = app_->payments().addOrder(app_->authorId, PaymentClientChannel::qr, 2000);
    auto result = openQrDialog(no);
    QCOMPARE(message(), QStringLiteral("等待付款"));
    std::optional<StandInStreamServer::OpenStream> stream;
    QTRY_VERIFY_WITH_TIMEOUT((stream = app_->server.streams().openStream(
                                  QStringLiteral("payment"), QStringLiteral("subscribePaymentNotification"))),
                             kBound);
    QVERIFY(app_->server.streams().pushDone(stream->cid));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("连接已断开，请手动刷新"), kBound);
    QVERIFY(app_->payments().pay(no));
    *holding = false;
    // Paying comes before this, so that the held queries report it. Holding is already off, so
    // later polls are answered at once and the list does not grow while it is walked.
    for (const auto& [order, answer] : *held) answer->resolve(statusOf(order));
    QVERIFY(waitDone(*result, kBound));
    QVERIFY(result->get());
    // The poll carries no points: the order's own.
    QCOMPARE(app_->toasts(), QStringList{QStringLiteral("支付成功，积分 +200.00")});
  }

  void qrDialogTakesTheNotificationsPoints() {
    slowQrChecks();
    app_->startShown();
    const QString other = app_->payments().addOrder(app_->authorId, PaymentClientChannel::qr, 1000);
    const QString no = app_->payments().addOrder(app_->authorId, PaymentClientChannel::qr, 2000);
    auto result = openQrDialog(no);
    // Wait for the subscription first: a notification needs an open stream to go out on.
    QTRY_VERIFY_WITH_TIMEOUT(app_->server.streams().openStream(
                                 QStringLiteral("payment"), QStringLiteral("subscribePaymentNotification")),
                             kBound);
    // Another order's notification, sent first on the same stream, changes nothing: had it settled the
    // dialog, the toast would carry its points.
    QVERIFY(app_->payments().pay(other));
    const auto cid =
        app_->server.streams()
            .openStream(QStringLiteral("payment"), QStringLiteral("subscribePaymentNotification"))
            ->cid;
    app_->server.streams().pushItem(
        cid, Protocol::box(PaymentNotification{.outTradeNo = no, .points = 12345, .newBalance = 1}));
    QVERIFY(waitDone(*result, kBound));
    QCOMPARE(app_->toasts(), QStringList{QStringLiteral("支付成功，积分 +123.45")});
  }

  void qrDialogStatusTexts() {
    slowQrChecks();
    app_->startShown();
    const QString no = app_->payments().addOrder(app_->authorId, PaymentClientChannel::qr, 2000);
    // Stored here so that the closing at the end has an entry to remove.
    payments::PendingRechargeStore(app_->preferences.get())
        .upsert(app_->authorId.text(),
                {.outTradeNo = no, .amountCents = 2000, .points = 20000, .createdAt = Timestamp::now()});
    openQrDialog(no);
    app_->payments().orderOf(no)->tradeStatus = QStringLiteral("WAIT_BUYER_PAY");
    app_->click(QStringLiteral("qr_recharge_refresh"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("支付状态：WAIT_BUYER_PAY"), kBound);
    // Only the trade status changes; the order is still not marked paid. The dialog must therefore
    // report the points as on their way and stay open.
    app_->payments().orderOf(no)->tradeStatus = QStringLiteral("TRADE_SUCCESS");
    app_->click(QStringLiteral("qr_recharge_refresh"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("支付已确认，到账处理中，请稍后刷新"), kBound);
    // A failing visible check says so; a closed trade leaves the store, the dialog stays.
    app_->payments().failing.insert(QStringLiteral("payment.queryRechargeOrderStatus"));
    app_->click(QStringLiteral("qr_recharge_refresh"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("查询失败，请点击刷新重试"), kBound);
    app_->payments().failing.clear();
    app_->payments().close(no);
    app_->click(QStringLiteral("qr_recharge_refresh"));
    QTRY_COMPARE_WITH_TIMEOUT(message(), QStringLiteral("订单已关闭，请重新发起支付"), kBound);
    QVERIFY(app_->pending().empty());
    QVERIFY(openDialogNamed(QStringLiteral("qr-recharge-dialog")));
  }

  void silentCheckFailureKeepsTheMessage() {
    app_->startShown();
    const QString no = app_->payments().addOrder(app_->authorId, PaymentClientChannel::qr, 2000);
    openQrDialog(no);
    app_->payments().failing.insert(QStringLiteral("payment.queryRechargeOrderStatus"));
    // Counted after the failure is switched on. Waiting for two more calls gives the first failure
    // about one interval, 300 ms, to reach the dialog before the message is read.
    const int before =
        app_->server.callCount(QStringLiteral("payment"), QStringLiteral("queryRechargeOrderStatus"));
    QTRY_VERIFY_WITH_TIMEOUT(app_->server.callCount(QStringLiteral("payment"),
                                                    QStringLiteral("queryRechargeOrderStatus")) >= before + 2,
                             kBound);
    QCOMPARE(message(), QStringLiteral("等待付款"));
  }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc file must be included after it;
// without that the meta-object is not defined and linking fails.
QTEST_MAIN(TestRechargeRecovery)
#include "test_recharge_recovery.moc"
