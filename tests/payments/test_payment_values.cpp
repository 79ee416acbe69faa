// The pure pieces of the payment flows: the amount a user types, the channel of a platform, the stored
// pending recharges (damaged entries included), the notice registry, the CSV file byte by byte, the
// voucher order and texts, the contract's party line.
#include <QtTest>

#include "frame/prefs/preferences.h"
#include "payments/pending_recharge_store.h"
#include "payments/recharge_channels.h"
#include "payments/recharge_contract.h"
#include "payments/recharge_notices.h"
#include "payments/transactions_csv.h"
#include "payments/voucher_texts.h"

using namespace vorlen;
using namespace vorlen::payments;

namespace {

// Calls the payment helpers directly with values made by hand, without a window or a server.
// record, transaction and voucher build plain valid values, and a test changes only the fields it
// is about. Each store test has its own MemoryPreferences, while claimed notices outlive a call
// and need order numbers not used before. The time zone is set once ahead of all tests, because
// the voucher deadlines and the contract's signing time are shown in local time.
const QString kUser = QStringLiteral("3f1b2c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");

// Points are ten times the cents, so the default 1000 cents give 10000 points. The creation time
// has no zone, and its text is expected back unchanged from the store.
PendingRecharge record(const QString& outTradeNo, qint64 cents = 1000) {
  return {.outTradeNo = outTradeNo,
          .channel = PaymentClientChannel::qr,
          .amountCents = cents,
          .points = cents * 10,
          .createdAt = Timestamp::parseIso(u"2025-03-07T09:05:12.000")};
}

// Amounts are in hundredths: 1205 is written as 12.05 and this balance as 1234.50. The deltas, the
// note and the spectrum id stay unset, which the CSV shows as empty columns.
BalanceTransaction transaction(qint64 amount) {
  BalanceTransaction t;
  t.id = 1;
  t.authUserId = Uuid::fromText(kUser);
  t.transactionType = BalanceTransactionType::recharge;
  t.amount = amount;
  t.balanceAfter = 123450;
  t.timestamp = Timestamp::parseIso(u"2025-03-06T23:30:00Z");
  return t;
}

// Starts as an available voucher from a registration, so a test for the invite bonus has to change
// sourceKind itself. Without an expiry the voucher has no deadline.
AccountBenefitVoucher voucher(qint64 id, std::optional<QString> expires,
                              BenefitVoucherStatus status = BenefitVoucherStatus::available) {
  AccountBenefitVoucher v;
  v.id = id;
  v.authUserId = Uuid::fromText(kUser);
  v.kind = BenefitVoucherKind::authorToolsSubscriptionDays7;
  v.status = status;
  v.sourceKind = BenefitVoucherSourceKind::newAuthorRegistration;
  if (expires) v.expiresAt = Timestamp::parseIso(*expires);
  return v;
}

}  // namespace

class TestPaymentValues : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The deadlines are local dates: a machine east of UTC shows the next day.
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library read the changed TZ; setting the variable alone need not affect
    // conversions.
    tzset();
  }

  void rechargeAmounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("yuan");  // 0: refused
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("negative") << "-5" << qint64(0);
    // Only whole yuan are accepted; a fraction is refused, not rounded.
    QTest::newRow("fraction") << "12.5" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("blanks") << "   " << qint64(0);
    // The second character is the letter O, not a zero.
    QTest::newRow("letters") << "3O" << qint64(0);
    // A parser for floating-point numbers would take this as 1000.
    QTest::newRow("exponent") << "1e3" << qint64(0);
    QTest::newRow("blanks around") << " 30 " << qint64(30);
    QTest::newRow("full-width digits") << "１２" << qint64(12);
    // Times 1000 this is 9223372036854775000, just under the 64-bit limit of 9223372036854775807.
    // One yuan more gives 9223372036854776000, which is over it.
    QTest::newRow("largest whose credits fit") << "9223372036854775" << qint64(9223372036854775);
    // × 1000 would overflow 64 bits.
    QTest::newRow("credits overflow") << "9223372036854776" << qint64(0);
    // Too large for the number itself, before any multiplication.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(0);
  }
  void rechargeAmounts() {
    QFETCH(QString, text);
    QFETCH(qint64, yuan);
    const std::optional<qint64> parsed = parseRechargeYuan(text);
    // A refusal becomes 0 here, so one column can hold both outcomes; no accepted row expects 0.
    QCOMPARE(parsed.value_or(0), yuan);
  }

  void channelsByPlatform() {
    QCOMPARE(decideRechargeChannel({.kind = PlatformKind::macOS, .name = "macOS"}),
             RechargePaymentChannelDecision::qr);
    // Takes the platform the test runs on, so this expects a machine that pays by QR code.
    QCOMPARE(decideRechargeChannel(runningRechargePlatform()), RechargePaymentChannelDecision::qr);
    QCOMPARE(decideRechargeChannel({.kind = PlatformKind::iOS}), RechargePaymentChannelDecision::app);
    // The web flag goes before the platform kind: the same macOS without it gives qr above.
    QCOMPARE(decideRechargeChannel({.isWeb = true, .kind = PlatformKind::macOS}),
             RechargePaymentChannelDecision::wap);
    QCOMPARE(textForm(RechargePaymentChannelDecision::qr),
             QStringLiteral("RechargePaymentChannelDecision.qr"));
    QCOMPARE(textForm(AppPaySubmitResult::fallbackToQr), QStringLiteral("AppPaySubmitResult.fallbackToQr"));
  }

  void universalLinkFallsBackToTheOperatorSite() {
    // The configured link is trimmed before use, and one made up of blanks counts as not set.
    QCOMPARE(
        alipayUniversalLinkOf(QStringLiteral("  https://a.example/pay "), QStringLiteral("https://site/")),
        QStringLiteral("https://a.example/pay"));
    QCOMPARE(alipayUniversalLinkOf(QStringLiteral("  "), QStringLiteral("https://site/")),
             QStringLiteral("https://site/"));
  }

  void storedPendingRechargeKeepsItsKeyOrder() {
    MemoryPreferences prefs;
    PendingRechargeStore store(&prefs);
    store.upsert(kUser, record(QStringLiteral("A")));
    // The user's id is part of the key, so every user has a separate list. The whole text is
    // compared, which fixes the order of the fields as well as their values.
    QCOMPARE(*prefs.getString(QStringLiteral("pending_recharge_v1_") + kUser),
             QStringLiteral(
                 "[{\"outTradeNo\":\"A\",\"provider\":\"alipay\",\"channel\":\"qr\",\"amountCents\":1000,"
                 "\"points\":10000,\"createdAt\":\"2025-03-07T09:05:12.000\"}]"));
    // Reading back must give an equal record, so nothing is lost or changed on the way through
    // JSON.
    QCOMPARE(store.listForUser(kUser), std::vector<PendingRecharge>{record(QStringLiteral("A"))});
  }

  void upsertMovesAnOrderToTheEndAndRemoveKeepsOthers() {
    MemoryPreferences prefs;
    PendingRechargeStore store(&prefs);
    store.upsert(kUser, record(QStringLiteral("A")));
    store.upsert(kUser, record(QStringLiteral("B")));
    // The order number identifies an entry: A is replaced and moves behind B, leaving two entries
    // and not three, with the new amount of 3000.
    store.upsert(kUser, record(QStringLiteral("A"), 3000));
    const auto listed = store.listForUser(kUser);
    QCOMPARE(listed.size(), size_t(2));
    QCOMPARE(listed[0].outTradeNo, QStringLiteral("B"));
    QCOMPARE(listed[1].amountCents, qint64(3000));
    store.remove(kUser, QStringLiteral("A"));
    QCOMPARE(store.listForUser(kUser), std::vector<PendingRecharge>{record(QStringLiteral("B"))});
    // An empty list is never stored.
    store.remove(kUser, QStringLiteral("B"));
    QVERIFY(!prefs.contains(QStringLiteral("pending_recharge_v1_") + kUser));
  }

  void damagedStoredData_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("afterwards");  // "-": the key is gone
    // Written exactly as the store writes it, so the text left after a clean-up can be compared as
    // a whole.
    const QString good = QStringLiteral(
        "{\"outTradeNo\":\"A\",\"provider\":\"alipay\",\"channel\":\"qr\",\"amountCents\":1000,\"points\":"
        "10000,"
        "\"createdAt\":\"2025-03-07T09:05:12.000\"}");
    QTest::newRow("an object, not a list") << "{}" << 0 << "-";
    // A valid empty list is left as it is, unlike a value that cannot be read as a list, whose key
    // is removed.
    QTest::newRow("an empty list stays") << "[]" << 0 << "[]";
    QTest::newRow("not JSON") << "[{" << 0 << "-";
    // One bad entry does not cost the user the others: B is dropped for its channel, A is kept,
    // and the list is stored again without B.
    QTest::newRow("unknown channel")
        << "[" + good +
               ",{\"outTradeNo\":\"B\",\"provider\":\"alipay\",\"channel\":\"card\","
               "\"amountCents\":1,\"points\":10,\"createdAt\":\"2025-03-07T09:05:12\"}]"
        << 1 << "[" + good + "]";
    // The bare 3 is no object, and C has its amount as a string and an unreadable time; only the
    // good entry in the middle survives.
    QTest::newRow("missing key and wrong type")
        << "[3," + good +
               ",{\"outTradeNo\":\"C\",\"provider\":\"alipay\",\"channel\":\"app\",\"amountCents\":\"5\","
               "\"points\":10,\"createdAt\":\"x\"}]"
        << 1 << "[" + good + "]";
  }
  void damagedStoredData() {
    QFETCH(QString, stored);
    QFETCH(int, kept);
    QFETCH(QString, afterwards);
    MemoryPreferences prefs;
    const QString key = QStringLiteral("pending_recharge_v1_") + kUser;
    prefs.setValue(key, stored);
    // Listing is also what repairs the stored value, so the checks of the preferences below must
    // come after this call.
    QCOMPARE(int(PendingRechargeStore(&prefs).listForUser(kUser).size()), kept);
    if (afterwards == QLatin1String("-")) {
      QVERIFY(!prefs.contains(key));
    } else {
      QCOMPARE(*prefs.getString(key), afterwards);
    }
  }

  void oneNoticePerOrder() {
    // Without an order number there is nothing to tell notices apart by, so the claim is refused.
    QVERIFY(!claimRechargeNotice(QString()));
    // The first claim succeeds and is remembered; from then on both ways of claiming refuse this
    // order.
    QVERIFY(claimRechargeNotice(QStringLiteral("N1")));
    QVERIFY(!claimRechargeNotice(QStringLiteral("N1")));
    QVERIFY(!claimRecoveryNotice(QStringLiteral("N1")));
    // A dialog settled it: the poller stays quiet even though nobody announced it yet.
    markSettledInForeground(QStringLiteral("N2"));
    QVERIFY(!claimRecoveryNotice(QStringLiteral("N2")));
    QVERIFY(claimRecoveryNotice(QStringLiteral("N3")));
    // It holds the other way round too: an order announced by the recovery is not announced again
    // by a dialog.
    QVERIFY(!claimRechargeNotice(QStringLiteral("N3")));
  }

  void csvOfOneTransactionIsByteExact() {
    const QByteArray csv = buildTransactionsCsv({transaction(1205)}, {});
    // The file begins with the UTF-8 byte order mark. The two empty fields after the balance are
    // the unset deltas, and the last three are the note, the spectrum id and its name.
    QCOMPARE(csv, QByteArray("\xEF\xBB\xBF"
                             "交易类型,金额,交易后余额,额度变动,积分变动,时间,备注,题谱ID,题谱名称\n"
                             "充值,12.05,1234.50,,,2025-03-06 23:30,,,\n"));
  }

  void csvColumns() {
    BalanceTransaction fee = transaction(-1205);
    fee.transactionType = BalanceTransactionType::creationFee;
    // The two deltas add up to the amount, -1000 and -205 making -1205, and each has a column of
    // its own.
    fee.commercialDelta = -1000;
    fee.promotionalDelta = -205;
    // Holds a comma, quotes and a line break at once, so the field has to be quoted and its inner
    // quotes doubled.
    fee.note = QStringLiteral("第 1 批, \"加急\"\n两行");
    fee.relatedSpectrumId = 7;
    BalanceTransaction unnamed = transaction(0);
    // This id is missing from the names passed below, so the row keeps the id and leaves the name
    // empty.
    unnamed.relatedSpectrumId = 8;
    const QByteArray csv = buildTransactionsCsv({fee, unnamed}, {{7, QStringLiteral("函数")}});
    // Splits at every line feed, including the one inside the quoted note, so the first
    // transaction takes up entries 1 and 2 and the second one entry 3.
    const QList<QByteArray> lines = csv.split('\n');
    QCOMPARE(lines.value(1), QByteArray("制作费（最终价）,-12.05,1234.50,-10.00,-2.05,2025-03-06 23:30,"
                                        "\"第 1 批, \"\"加急\"\""));
    QCOMPARE(lines.value(2), QByteArray("两行\",7,函数"));
    // An amount of zero is written as 0.00, while an unset delta stays empty: zero and unknown
    // remain distinct.
    QCOMPARE(lines.value(3), QByteArray("充值,0.00,1234.50,,,2025-03-06 23:30,,8,"));
    // Lines end in a bare line feed, the last one too.
    QVERIFY(!csv.contains('\r'));
    QVERIFY(csv.endsWith('\n'));
  }

  void csvEscapes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    // A field without special characters is written as it is, without quotes.
    QTest::newRow("bare") << "备注"
                          << "备注";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // Each inner quote is doubled and one pair goes around the whole, so the text ends in three
    // quotes.
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
  }
  void csvEscapes() {
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(csvEscape(field), written);
  }

  void transactionTimeIsTheServersUtc() {
    // Asia/Shanghai is 8 hours ahead; the file keeps the UTC fields.
    QCOMPARE(formatTransactionTime(Timestamp::parseIso(u"2025-03-06T23:30:00Z")),
             QStringLiteral("2025-03-06 23:30"));
  }

  void fileNamesAndExtensions_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    QTest::newRow("no extension") << "/home/a/账单"
                                  << "/home/a/账单.csv";
    // Another extension the user typed is respected, not replaced or extended.
    QTest::newRow("another extension") << "/home/a/账单.txt"
                                       << "/home/a/账单.txt";
    // A leading dot marks a hidden file here, not an extension, so the ending is still added.
    QTest::newRow("only a leading dot") << "/home/a/.csv"
                                        << "/home/a/.csv.csv";
    // Only the last part of the path is searched for a dot.
    QTest::newRow("dot in a folder") << "/home/a.b/账单"
                                     << "/home/a.b/账单.csv";
  }
  void fileNamesAndExtensions() {
    QFETCH(QString, chosen);
    QFETCH(QString, used);
    QCOMPARE(withCsvExtensionIfMissing(chosen), used);
  }

  void suggestedFileName() {
    const QDateTime at(QDate(2025, 3, 7), QTime(9, 5, 12));
    // Hours, minutes and seconds are padded to two digits, so 9:05:12 becomes 090512.
    QCOMPARE(transactionsCsvFileName(kFullExportPrefix, at),
             QStringLiteral("交易记录_全量_20250307_090512.csv"));
    // A name that already has the ending does not get it twice.
    QCOMPARE(withCsvExtension(QStringLiteral("a.csv")), QStringLiteral("a.csv"));
    QCOMPARE(withCsvExtension(QStringLiteral("a")), QStringLiteral("a.csv"));
  }

  void vouchersByDeadline() {
    const std::vector<AccountBenefitVoucher> listed{
        voucher(1, QStringLiteral("2025-05-03T00:00:00Z")),
        voucher(2, std::nullopt),
        voucher(3, QStringLiteral("2025-05-01T00:00:00Z")),
        voucher(4, QStringLiteral("2025-04-01T00:00:00Z"), BenefitVoucherStatus::redeemed),
        voucher(5, QStringLiteral("2025-04-01T00:00:00Z"), BenefitVoucherStatus::expired),
        voucher(6, QStringLiteral("2025-04-01T00:00:00Z"), BenefitVoucherStatus::revoked)};
    QList<qint64> order;
    for (const auto& v : availableVouchersByDeadline(listed)) order << *v.id;
    // Number 3 runs out on 1 May and 1 on 3 May; 2 has no deadline and comes last. The three April
    // vouchers would lead the list if their status did not exclude them.
    QCOMPARE(order, (QList<qint64>{3, 1, 2}));
    QCOMPARE(availableVouchersByDeadline({listed[3], listed[4], listed[5]}).size(), size_t(0));
  }

  void deadlineIsTheLocalDate() {
    // 17:00 UTC on 31 May is 01:00 on 1 June in Shanghai, so the text names the later day.
    QCOMPARE(voucherDeadlineText(voucher(1, QStringLiteral("2025-05-31T17:00:00Z"))).value_or(QString()),
             QStringLiteral("请在 2025-06-01 前启用"));
    QVERIFY(!voucherDeadlineText(voucher(1, std::nullopt)));
  }

  void inviteBonusVoucher() {
    AccountBenefitVoucher other = voucher(1, std::nullopt);
    AccountBenefitVoucher used = voucher(2, std::nullopt, BenefitVoucherStatus::redeemed);
    used.sourceKind = BenefitVoucherSourceKind::inviteeBindBonus;
    AccountBenefitVoucher bonus = voucher(3, std::nullopt);
    bonus.sourceKind = BenefitVoucherSourceKind::inviteeBindBonus;
    // Both conditions must hold: the first voucher is available but from another source, the
    // second comes from the binding but is already redeemed.
    QCOMPARE(findInviteBonusVoucher({other, used, bonus})->id, std::optional<qint64>(3));
    QVERIFY(!findInviteBonusVoucher({other, used}));
  }

  void contractParties() {
    // Without a user the line names the signed-in account in general terms instead of staying
    // empty.
    QCOMPARE(contractPartyB(std::nullopt), QStringLiteral("当前登录账号"));
    User user;
    user.id = Uuid::fromText(kUser);
    AuthUserProfile profile;
    profile.fullName = QStringLiteral("王老师");
    profile.email = QStringLiteral("w@example.com");
    user.userProfile = profile;
    // Without a user name the full name stands in.
    QCOMPARE(contractPartyB(user), QStringLiteral("王老师 / w@example.com / ID: ") + kUser);
    const QString text = buildRechargeContractText({.contractNo = QStringLiteral("VR1"),
                                                    .signedAt = Timestamp::parseIso(u"2025-03-07T01:05:02Z"),
                                                    .operatorName = QStringLiteral("示例公司"),
                                                    .user = user});
    // The signing time is shown in local time, 01:05:02 UTC being 09:05:02 in Shanghai.
    QVERIFY(text.startsWith(
        QStringLiteral("《额度充值交易合同》\n\n合同编号：VR1\n签署时间：2025-03-07 09:05:02\n"
                       "甲方（Vorlen）：示例公司\n乙方（用户）：王老师")));
    QVERIFY(text.contains(QStringLiteral("四、退费说明")));
    // Before an order exists there is no contract number, and the text says that one will be
    // generated.
    QVERIFY(buildRechargeContractText({}).contains(QStringLiteral("合同编号：下单后自动生成")));
  }
};

// Runs on a core application alone, so no display is needed.
QTEST_GUILESS_MAIN(TestPaymentValues)
#include "test_payment_values.moc"
