// Tokens and other secrets never appear in a record's debug text, its qDebug output or its text form.
#include <QtTest>
#include <functional>
#include <map>

#include "records.h"

using namespace vorlen;

namespace {

const char* const kId = "11111111-1111-4111-8111-111111111111";

// The text forms of a record read from JSON: debug string, qDebug output and toString where it exists.
template <class R>
QStringList textsOf(const Json& json) {
  // Starting from JSON lets one template serve all record types, since they are read through the
  // same deserialize call.
  const R record = Protocol::deserialize<R>(json);
  QString printed;
  // The temporary QDebug writes into printed and is gone at the end of this statement, so the text
  // is complete before it is added to the list.
  QDebug(&printed) << record;
  QStringList texts{record.debugString(), printed};
  // Records without toString() skip this branch at compile time, so the list holds two texts for
  // them and three for the others.
  if constexpr (requires { record.toString(); }) texts << record.toString();
  return texts;
}

// Test rows carry the class name as text, and this map turns it into the matching template
// instance. A row for a new record type needs an entry here as well.
const std::map<QString, std::function<QStringList(const Json&)>> kTexts = {
    {"AuthSuccess", textsOf<AuthSuccess>},
    {"SmsVerifyLoginResult", textsOf<SmsVerifyLoginResult>},
    {"SmsVerifyBindResultV2", textsOf<SmsVerifyBindResultV2>},
    {"SmsVerifyPasswordResetResult", textsOf<SmsVerifyPasswordResetResult>},
    {"WechatCodeLoginResult", textsOf<WechatCodeLoginResult>},
    {"WechatWebLoginEvent", textsOf<WechatWebLoginEvent>},
    {"WechatWebLoginSessionInit", textsOf<WechatWebLoginSessionInit>},
    {"RechargePaymentOrderInfo", textsOf<RechargePaymentOrderInfo>},
    {"ViewerLearningResponse", textsOf<ViewerLearningResponse>},
    {"AuthorAgentPhoneClaim", textsOf<AuthorAgentPhoneClaim>},
};

QByteArray withId(QByteArray text) {
  return text.replace("$ID", kId);
}

}  // namespace

// secretsAreRedacted() runs once per row and checks the text forms. The two tests after it cover
// what a row cannot show: the JSON output and a secret that is not set.
class RecordRedactionTest : public QObject {
  Q_OBJECT
 private slots:
  // The secret values start with "S-", which makes them easy to tell from labels and ordinary
  // values. The visible column lists text that must remain, so a record printed as nothing, or
  // hidden completely, also fails.
  void secretsAreRedacted_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QStringList>("visible");
    // Both tokens must vanish, while the strategy and the user id stay readable.
    QTest::newRow("sign-in result")
        << "AuthSuccess"
        << withId(
               R"({"authStrategy":"sms","token":"S-tok","refreshToken":"S-ref","authUserId":"$ID","scopeNames":["a"]})")
        << QStringList{"S-tok", "S-ref"} << QStringList{"AuthSuccess(", R"("sms")", kId, "<redacted>"};
    QTest::newRow("sms login") << "SmsVerifyLoginResult"
                               << QByteArray(R"({"token":"S-tok","needsPassword":true})")
                               << QStringList{"S-tok"} << QStringList{"needsPassword: true"};
    QTest::newRow("sms bind")
        << "SmsVerifyBindResultV2"
        << QByteArray(R"({"bindToken":"S-bind","hasConflict":false,"bindAndLoginEnabled":true})")
        << QStringList{"S-bind"} << QStringList{"hasConflict: false"};
    // The missing blockedReason is printed as null, so an absent field can still be seen in the
    // text.
    QTest::newRow("sms reset") << "SmsVerifyPasswordResetResult" << QByteArray(R"({"resetToken":"S-reset"})")
                               << QStringList{"S-reset"} << QStringList{"blockedReason: null"};
    // The token sits one level down, in the nested AuthSuccess. The outer text must include the
    // inner record's text without bringing its token along.
    QTest::newRow("wechat nested sign-in result")
        << "WechatCodeLoginResult"
        << withId(
               R"({"authSuccess":{"authStrategy":"wechat","token":"S-tok","authUserId":"$ID","scopeNames":[]},
                   "declined":false})")
        << QStringList{"S-tok"} << QStringList{"authSuccess: AuthSuccess(", R"("wechat")"};
    QTest::newRow("wechat web event")
        << "WechatWebLoginEvent" << QByteArray(R"({"status":"scanned","ticketId":"S-ticket"})")
        << QStringList{"S-ticket"} << QStringList{R"("scanned")"};
    // The state occurs twice, as a field and inside qrConnectUrl. Hiding the field alone would
    // still print it through the address, and the row would fail.
    QTest::newRow("wechat web session")
        << "WechatWebLoginSessionInit"
        << QByteArray(
               R"({"state":"S-state","sessionSecret":"S-secret","qrConnectUrl":"x.example/?state=S-state",
                          "expiresAt":0})")
        << QStringList{"S-state", "S-secret"} << QStringList{"expiresAt: 1970-01-01T00:00:00.000Z"};
    // orderString and payUrl are hidden but the order number stays readable. The qrCode that was
    // not sent shows as null.
    QTest::newRow("payment order")
        << "RechargePaymentOrderInfo"
        << QByteArray(R"({"provider":"alipay","channel":"app","outTradeNo":"T-42","amountCents":1,"points":10,
                          "orderString":"S-order","payUrl":"pay.example/S-url"})")
        << QStringList{"S-order", "S-url"}
        << QStringList{R"("T-42")", "qrCode: null", "PaymentProvider.alipay"};
    // Tokens appear in three places: on the node, in a drill option and in a list of plain
    // strings. The titles and labels beside them must survive.
    QTest::newRow("learning node tokens")
        << "ViewerLearningResponse"
        << QByteArray(R"({"currentNode":{"nodeToken":"S-node","title":"Title","contentDelta":"[]",
                          "drillOptions":[{"label":"Child","nodeToken":"S-child"}],"problemTokens":["S-p1"]},
                          "credits":3,"degradeLevel":"normal"})")
        << QStringList{"S-node", "S-child", "S-p1"} << QStringList{R"("Title")", R"("Child")", "credits: 3"};
    QTest::newRow("phone hash") << "AuthorAgentPhoneClaim"
                                << QByteArray(R"({"phoneHash":"S-hash","claimKind":"invite","createdAt":0})")
                                << QStringList{"S-hash"} << QStringList{"AuthorAgentClaimKind.invite"};
  }

  // The QFETCH names and types must match the columns added in secretsAreRedacted_data().
  void secretsAreRedacted() {
    QFETCH(QString, className);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, secrets);
    QFETCH(QStringList, visible);
    // at() throws for a class name that has no entry in kTexts, so a forgotten entry cannot pass
    // unnoticed.
    const QStringList texts = kTexts.at(className)(parseJson(input));
    for (const QString& text : texts) {
      // Secrets and visible parts are checked in each text form separately, so a leak in one form
      // is not masked by the others.
      for (const QString& secret : secrets) QVERIFY2(!text.contains(secret), qPrintable(text));
      for (const QString& shown : visible)
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" not in ") + text));
    }
  }

  // The wire still carries the secret: redaction is only for text forms.
  void wireKeepsSecrets() {
    const auto result =
        Protocol::deserialize<SmsVerifyLoginResult>(parseJson(R"({"token":"S-tok","needsPassword":false})"));
    // The field itself holds the real token, and the JSON written from the record has it too;
    // redacting there would break a later read of the token.
    QCOMPARE(result.token, QStringLiteral("S-tok"));
    QVERIFY(dumpJson(result.toJson()).contains("S-tok"));
  }

  // Redaction must not hide whether a secret is set: a present token shows as <redacted>, a
  // missing refresh token as null.
  void absentSecretShowsNull() {
    const AuthSuccess success{.authStrategy = QStringLiteral("sms"),
                              .token = QStringLiteral("x"),
                              .authUserId = Uuid::fromText(QString::fromLatin1(kId)),
                              .scopeNames = {}};
    const QString text = success.debugString();
    // contains() is case-sensitive, so "token:" cannot be matched by the end of "refreshToken:"
    // and this check really concerns the token field.
    QVERIFY2(text.contains(QStringLiteral("token: <redacted>")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("refreshToken: null")), qPrintable(text));
  }
};

QTEST_GUILESS_MAIN(RecordRedactionTest)
#include "test_record_redaction.moc"
