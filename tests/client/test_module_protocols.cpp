// The sign-in modules' records and their dispatch: prefixes, fallbacks and routing between modules.
#include <QTest>

#include "client_errors.h"
#include "records.h"
#include "runtime/module_protocol.h"
#include "runtime/protocol.h"
#include "wechat_sign_in_exception.h"

using namespace vorlen;

namespace {

Json object(std::initializer_list<std::pair<const char*, Json>> members) {
  Json out = Json::object();
  for (const auto& [k, v] : members) appendMember(out, k, v);
  return out;
}

std::string prefixed(ProtocolModule module, const char* name) {
  return modulePrefix(module) + name;
}

Json smsLogin(const char* reason) {
  return object(
      {{"__className__", prefixed(ProtocolModule::smsCore, "SmsLoginException")}, {"reason", reason}});
}

template <class E, class F>
bool failsWith(F&& f) {
  try {
    f();
  } catch (const E&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace

class TestModuleProtocols : public QObject {
  Q_OBJECT

 private slots:
  void smsLoginExceptionReadsItsReasonAndTextForm() {
    const auto e = Protocol::deserialize<SmsLoginException>(smsLogin("tooManyAttempts"));
    QCOMPARE(e.reason, SmsLoginExceptionReason::tooManyAttempts);
    QCOMPARE(e.toString(),
             QStringLiteral("SmsLoginException(reason: SmsLoginExceptionReason.tooManyAttempts)"));
  }

  void unknownReasonsFallBack() {
    QCOMPARE(Protocol::deserialize<SmsLoginException>(smsLogin("addedLater")).reason,
             SmsLoginExceptionReason::unknown);
    QCOMPARE(Protocol::deserialize<SmsBindFinishDecision>(Json("somethingNew")),
             SmsBindFinishDecision::registerNew);
    QVERIFY(failsWith<TypeError>([] { Protocol::deserialize<SmsLoginException>(object({{"reason", 3}})); }));
  }

  void emptyOptionalFieldsAreLeftOut() {
    const Json json = SmsVerifyPasswordResetResult{}.toJson();
    QCOMPARE(dumpJson(json),
             QByteArray(R"({"__className__":"vorlen_auth_sms_core.SmsVerifyPasswordResetResult"})"));
    const auto back = Protocol::deserialize<SmsVerifyPasswordResetResult>(json);
    QVERIFY(!back.resetToken);
    QVERIFY(!back.blockedReason);
  }

  void bannerFlagFollowsTheBooleanRule() {
    QCOMPARE(Protocol::deserialize<SmsSamePasswordBanner>(object({{"enabled", 1}})).enabled, true);
    QVERIFY(failsWith<UnknownTypeError>([] {
      Protocol::deserialize<SmsSamePasswordBanner>(object({{"enabled", 2}}));
    }));
  }

  void declinedDefaultsToFalseAndIsAlwaysWritten() {
    const auto result = Protocol::deserialize<WechatCodeLoginResult>(Json::object());
    QCOMPARE(result.declined, false);
    QVERIFY(result.toJson().at("declined") == Json(false));
  }

  void webLoginSessionNeedsItsExpiry() {
    const Json json = object({{"state", "s"}, {"sessionSecret", "x"}, {"qrConnectUrl", "https://q"}});
    QVERIFY(failsWith<TypeError>([&] { Protocol::deserialize<WechatWebLoginSessionInit>(json); }));
  }

  void signInResultInsideAWechatRecordTakesTheCoreModule() {
    const AuthSuccess signIn{.authStrategy = QStringLiteral("jwt"),
                             .token = QStringLiteral("t"),
                             .tokenExpiresAt = std::nullopt,
                             .refreshToken = std::nullopt,
                             .authUserId = Uuid::generate(),
                             .scopeNames = {}};
    const Json json = object({{"authSuccess", signIn.toJson()}});
    QVERIFY(signIn.toJson().at("__className__") == Json(prefixed(ProtocolModule::authCore, "AuthSuccess")));
    const auto result = Protocol::deserialize<WechatCodeLoginResult>(json);
    QVERIFY(result.authSuccess);
    QCOMPARE(*result.authSuccess, signIn);
  }

  void smsHashRoutesToSmsCoreButWechatDoesNot() {
    const Json json = smsLogin("expired");
    QCOMPARE(Protocol::deserializeInModule<SmsLoginException>(ProtocolModule::smsHash, json).reason,
             SmsLoginExceptionReason::expired);
    QVERIFY(failsWith<UnknownTypeError>(
        [&] { Protocol::deserializeInModule<SmsLoginException>(ProtocolModule::wechatCore, json); }));
  }

  void dispatchByPrefixedClassName_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("printedName");
    const QString core = modulePrefixText(ProtocolModule::smsCore);
    const QString hash = modulePrefixText(ProtocolModule::smsHash);
    const QString wechat = modulePrefixText(ProtocolModule::wechatCore);
    QTest::newRow("own module") << core + QStringLiteral("SmsLoginException") << true << QString();
    QTest::newRow("name the module does not own")
        << core + QStringLiteral("Spectrum") << false << QStringLiteral("Spectrum");
    QTest::newRow("prefix alone") << core << false << QString();
    QTest::newRow("hash routes on to core")
        << hash + core + QStringLiteral("SmsLoginException") << true << QString();
    QTest::newRow("wechat does not route to sms") << wechat + core + QStringLiteral("SmsLoginException")
                                                  << false << core + QStringLiteral("SmsLoginException");
  }
  void dispatchByPrefixedClassName() {
    QFETCH(QString, className);
    QFETCH(bool, reads);
    QFETCH(QString, printedName);
    const Json typed =
        object({{"className", toStdString(className)}, {"data", object({{"reason", "invalid"}})}});
    if (reads) {
      const ProtocolValue value = Protocol::deserializeByClassName(typed);
      QVERIFY(value.holds<SmsLoginException>());
      QCOMPARE(value.get<SmsLoginException>()->reason, SmsLoginExceptionReason::invalid);
      return;
    }
    try {
      Protocol::deserializeByClassName(typed);
      QFAIL("read a class name that should fail");
    } catch (const FormatError& e) {
      QCOMPARE(e.message(), QStringLiteral("No deserialization found for type named ") + printedName);
    }
  }

  void moduleValuesCarryTheirPrefix() {
    QCOMPARE(Protocol::getClassNameForObject(SmsLoginException{}),
             std::optional<QString>(QStringLiteral("vorlen_auth_sms_core.SmsLoginException")));
    QCOMPARE(Protocol::getClassNameForObject(WechatWebLoginEvent{}),
             std::optional<QString>(QStringLiteral("vorlen_auth_wechat_core.WechatWebLoginEvent")));
    QVERIFY(!Protocol::classNameForType<SmsLoginException>());
  }

  // Each module names its own classes bare and those it routes on to with their prefix.
  void moduleProtocolsNameClassesFromTheirOwnSide() {
    const ModuleProtocol& core = ModuleProtocol::of(ProtocolModule::smsCore);
    const ModuleProtocol& hash = ModuleProtocol::of(ProtocolModule::smsHash);
    const ModuleProtocol& wechat = ModuleProtocol::of(ProtocolModule::wechatCore);
    const auto name = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };

    QCOMPARE(core.classNameForType<SmsLoginException>(), name("SmsLoginException"));
    QCOMPARE(core.classNameForType<SmsLoginExceptionReason>(), name("SmsLoginExceptionReason"));
    QCOMPARE(core.classNameForType<std::optional<SmsLoginException>>(), std::nullopt);
    QCOMPARE(wechat.classNameForType<SmsLoginException>(), std::nullopt);
    QCOMPARE(hash.classNameForType<SmsLoginException>(), std::nullopt);
    QCOMPARE(core.classNameForType<Spectrum>(), std::nullopt);

    QCOMPARE(core.getClassNameForObject(SmsLoginException{}), name("SmsLoginException"));
    QCOMPARE(hash.getClassNameForObject(SmsLoginException{}),
             std::optional<QString>(modulePrefixText(ProtocolModule::smsCore) + u"SmsLoginException"_qs));
    QCOMPARE(wechat.getClassNameForObject(SmsLoginException{}), std::nullopt);
    QCOMPARE(wechat.getClassNameForObject(AuthSuccess{}),
             std::optional<QString>(modulePrefixText(ProtocolModule::authCore) + u"AuthSuccess"_qs));
    QCOMPARE(core.getClassNameForObject(Spectrum{}), std::nullopt);
    QCOMPARE(core.getClassNameForObject(qint64(5)), name("int"));
    QCOMPARE(core.getClassNameForObject(std::optional<QString>()), name("null"));

    const Json own = smsLogin("invalid");
    QCOMPARE(core.classNameOfJson(own), name("SmsLoginException"));
    QCOMPARE(core.getClassNameForObject(own), name("SmsLoginException"));
    QCOMPARE(wechat.classNameOfJson(own),
             std::optional<QString>(modulePrefixText(ProtocolModule::smsCore) + u"SmsLoginException"_qs));
    QCOMPARE(core.classNameOfJson(Json(5)), std::nullopt);
    QCOMPARE(core.classNameOfJson(object({{"__className__", nullptr}})), std::nullopt);
    QVERIFY(failsWith<TypeError>([&] { core.classNameOfJson(object({{"__className__", 3}})); }));
    QCOMPARE(core.getClassNameForObject(object({{"__className__", 3}})), std::nullopt);
  }

  void refreshTokenExceptionsAreExceptionRecords() {
    const Json typed = Protocol::wrapTypedValue(RefreshTokenExpiredException{});
    QVERIFY(typed.at("className") == Json("vorlen_auth_core.RefreshTokenExpiredException"));
    const ProtocolValue value = Protocol::deserializeByClassName(parseJson(dumpJson(typed)));
    QVERIFY(value.holds<RefreshTokenExpiredException>());
    QVERIFY(WireException::isExceptionRecord(value));
    QVERIFY(!WireException::isExceptionRecord(Protocol::box(qint64(5))));
  }

  void wechatSignInExceptionTextForm_data() {
    QTest::addColumn<std::optional<QString>>("cause");
    QTest::addColumn<QString>("text");
    QTest::newRow("no cause") << std::optional<QString>()
                              << "WechatSignInException(code: WechatSignInErrorCode.userCancelled, message: "
                                 "closed, cause: null)";
    QTest::newRow("with cause")
        << std::optional<QString>(QStringLiteral("timeout"))
        << "WechatSignInException(code: WechatSignInErrorCode.userCancelled, message: "
           "closed, cause: timeout)";
  }
  void wechatSignInExceptionTextForm() {
    QFETCH(std::optional<QString>, cause);
    QFETCH(QString, text);
    const WechatSignInException e(WechatSignInErrorCode::userCancelled, QStringLiteral("closed"), cause);
    QCOMPARE(e.toString(), text);
    QCOMPARE(e.code(), WechatSignInErrorCode::userCancelled);
  }
};

QTEST_GUILESS_MAIN(TestModuleProtocols)
#include "test_module_protocols.moc"
