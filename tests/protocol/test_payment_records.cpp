// Recharge orders paid through Alipay: requests, answers, statuses, notifications and order records.
#include <QtTest>

#include "record_table.h"
#include "records.h"

using namespace vorlen;
using namespace vorlen::test;

namespace {

const char* const kUser = "22222222-2222-4222-9222-222222222222";

// newRow() takes its values in the order the columns were added, so a _data method must call
// addRecordColumns() before the first row. The last value is the expected JSON, or the error text
// when the read must fail.
void row(const char* name, const char* className, const QByteArray& input, const QByteArray& expected) {
  QTest::newRow(name) << QString::fromLatin1(className) << input << expected;
}

// Serves as the valid input in payments_data() and as the base for broken variants, so a change
// here reaches several rows.
const QByteArray kOrder =
    QByteArray(R"({"authUserId":"$U","provider":"alipay","channel":"wap","outTradeNo":"T1",
    "amountCents":3000,"points":30000,"status":"pending","reconcileAttemptCount":0,"createdAt":0,"updatedAt":0})")
        .replace("$U", kUser);

// Only the provider holds the text alipay in these cases.
QByteArray withProvider(const QByteArray& json, const char* provider) {
  // replace() edits in place, so it runs on a copy and kOrder keeps its provider for the other
  // rows.
  return QByteArray(json).replace("alipay", provider);
}

}  // namespace

// Qt Test calls payments_data() first and then payments() once per row, so a failure is reported
// under the row's name. The last test builds its record in code instead of reading it from JSON.
class PaymentRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  void payments_data() {
    addRecordColumns();
    row("qr request", "CreateRechargeOrderRequest",
        R"({"provider":"alipay","channel":"qr","amountCents":3000})",
        R"({"__className__":"CreateRechargeOrderRequest","provider":"alipay","channel":"qr","amountCents":3000})");
    row("order info without payment fields", "RechargePaymentOrderInfo",
        R"({"provider":"alipay","channel":"app","outTradeNo":"T1","amountCents":100,"points":1000})",
        R"({"__className__":"RechargePaymentOrderInfo","provider":"alipay","channel":"app","outTradeNo":"T1",
            "amountCents":100,"points":1000})");
    // Both times go in as the number 0 and come back as the epoch in ISO text with milliseconds.
    // The reconcile count of 0 is written, not dropped as if it were absent.
    row("order without settlement", "RechargeOrder", kOrder,
        QByteArray(R"({"__className__":"RechargeOrder","authUserId":"$U","provider":"alipay","channel":"wap",
            "outTradeNo":"T1","amountCents":3000,"points":30000,"status":"pending","reconcileAttemptCount":0,
            "createdAt":"1970-01-01T00:00:00.000Z","updatedAt":"1970-01-01T00:00:00.000Z"})")
            .replace("$U", kUser));
    // The key is cut together with its trailing comma, so the text stays valid JSON and the
    // TypeError comes from the missing count, not from parsing.
    row("order needs reconcile count", "RechargeOrder",
        QByteArray(kOrder).replace(R"("reconcileAttemptCount":0,)", ""), "TypeError");
    row("channel is case-sensitive", "CreateRechargeOrderRequest",
        R"({"provider":"alipay","channel":"QR","amountCents":3000})",
        R"(ArgumentError: Value "QR" cannot be converted to "PaymentClientChannel")");
    // An enum is read from a bare JSON string and written back as one, without a __className__.
    row("settlement source", "RechargeOrderSettlementSource", R"("notify")", R"("notify")");
    row("paid notification", "PaymentNotification",
        R"({"outTradeNo":"T1","points":30000,"newBalance":45000})",
        R"({"__className__":"PaymentNotification","outTradeNo":"T1","points":30000,"newBalance":45000})");
  }
  void payments() { checkRecordRow(); }

  // Only Alipay exists: any other provider text fails the whole read, naming the text.
  void otherProvidersAreRejected_data() {
    addRecordColumns();
    const QByteArray rejected =
        R"(ArgumentError: Value "wechatPay" cannot be converted to "PaymentProvider")";
    // The same error text is expected from all four records: it names the value and the enum, not
    // the record or field that held it.
    row("request", "CreateRechargeOrderRequest",
        withProvider(R"({"provider":"alipay","channel":"qr","amountCents":1})", "wechatPay"), rejected);
    row("order info", "RechargePaymentOrderInfo",
        withProvider(R"({"provider":"alipay","channel":"qr","outTradeNo":"T","amountCents":1,"points":1})",
                     "wechatPay"),
        rejected);
    row("status info", "RechargeOrderStatusInfo",
        withProvider(R"({"provider":"alipay","outTradeNo":"T","paid":true})", "wechatPay"), rejected);
    row("order", "RechargeOrder", withProvider(kOrder, "wechatPay"), rejected);
    row("other case", "PaymentProvider", R"("Alipay")",
        R"(ArgumentError: Value "Alipay" cannot be converted to "PaymentProvider")");
  }
  void otherProvidersAreRejected() { checkRecordRow(); }

  void builtRequestIsWrittenWithoutReturnUrl() {
    const CreateRechargeOrderRequest request{
        .provider = PaymentProvider::alipay, .channel = PaymentClientChannel::qr, .amountCents = 3000};
    // The dumped bytes are compared directly, so key order counts. The literal is split in two
    // because a line break inside a raw string would become part of the expected bytes.
    QCOMPARE(dumpJson(request.toJson()),
             QByteArray(R"({"__className__":"CreateRechargeOrderRequest","provider":"alipay","channel":"qr",)"
                        R"("amountCents":3000})"));
  }
};

// The test needs no GUI application. Q_OBJECT is used inside a .cpp file, so the .moc file has to
// be included here for the class to link.
QTEST_GUILESS_MAIN(PaymentRecordsTest)
#include "test_payment_records.moc"
