// What the sign-in pages keep on the device: saved numbers with remembered passwords (in the key store
// only), the password-cache guard's tasks and the last sign-in method.
#include <QTest>

#include "account/device_stores.h"
#include "account_fixture.h"
#include "await_task.h"

using namespace vorlen;
using namespace vorlen::account;
using vorlen::test::MemorySecureStore;
using vorlen::test::run;

class TestDeviceStores : public QObject {
  Q_OBJECT

  MemoryPreferences prefs_;
  MemorySecureStore secure_;
  std::unique_ptr<SavedPhoneAccounts> accounts_;

  void save(const QString& phone, const QString& password, bool remember) {
    run(accounts_->save(phone, password, remember))->get();
  }
  std::optional<SavedPhoneAccount> load(const QString& phone) { return run(accounts_->load(phone))->get(); }

 private slots:
  void init() {
    prefs_.clear();
    secure_.values.clear();
    accounts_ = std::make_unique<SavedPhoneAccounts>(&prefs_, &secure_);
  }

  void passwordsLiveOnlyInTheKeyStore() {
    save(QStringLiteral(" 138 0000 "), QStringLiteral("pw 1"), true);
    QCOMPARE(accounts_->listPhones(), QStringList{QStringLiteral("138 0000")});
    QCOMPARE(secure_.values.at(QStringLiteral("phone_acct:138 0000:password")), QStringLiteral("pw 1"));
    for (const QString& key : prefs_.keys())
      QVERIFY2(!key.endsWith(QLatin1String(":password")), qPrintable(key));
    QCOMPARE(load(QStringLiteral("138 0000")), (SavedPhoneAccount{QStringLiteral("pw 1"), true}));
  }

  void savingAgainMovesToTheFront() {
    save(QStringLiteral("a1"), QStringLiteral("x"), false);
    save(QStringLiteral("b2"), QStringLiteral("x"), false);
    save(QStringLiteral("  A1 "), QStringLiteral("x"), false);
    QCOMPARE(accounts_->listPhones(), (QStringList{QStringLiteral("a1"), QStringLiteral("b2")}));
  }

  void eleventhNumberDropsTheOldestWithItsKeys() {
    for (int i = 0; i < 10; ++i) save(QStringLiteral("p%1").arg(i), QStringLiteral("pw"), true);
    accounts_->bindAuthUserId(QStringLiteral("p0"), QStringLiteral("u-0"));
    save(QStringLiteral("p10"), QStringLiteral("pw"), true);
    const QStringList list = accounts_->listPhones();
    QCOMPARE(list.size(), 10);
    QCOMPARE(list.first(), QStringLiteral("p10"));
    QVERIFY(!list.contains(QStringLiteral("p0")));
    QVERIFY(!secure_.values.count(QStringLiteral("phone_acct:p0:password")));
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:p0:remember")));
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:p0:auth_user_id")));
  }

  void notRememberingForgetsAnEarlierPassword() {
    save(QStringLiteral("p"), QStringLiteral("secret"), true);
    save(QStringLiteral("p"), QStringLiteral("secret"), false);
    QCOMPARE(load(QStringLiteral("p")), (SavedPhoneAccount{std::nullopt, false}));
    QCOMPARE(accounts_->listPhones(), QStringList{QStringLiteral("p")});
  }

  void touchedNumberHasNothingRemembered() {
    accounts_->touch(QStringLiteral("t"));
    QCOMPARE(load(QStringLiteral("t")), (SavedPhoneAccount{std::nullopt, false}));
    QVERIFY(!load(QStringLiteral("unknown")));
  }

  void legacyPreferencePasswordMovesOnce_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("valid") << QString::fromLatin1(QByteArray("geheim ü").toBase64())
                           << std::optional<QString>(QStringLiteral("geheim ü"));
    QTest::newRow("not base64") << QStringLiteral("%%%") << std::optional<QString>();
    QTest::newRow("not utf-8") << QString::fromLatin1(QByteArray("\xff\xfe").toBase64())
                               << std::optional<QString>();
  }
  void legacyPreferencePasswordMovesOnce() {
    QFETCH(QString, stored);
    QFETCH(std::optional<QString>, expected);
    accounts_->touch(QStringLiteral("old"));
    prefs_.setValue(QStringLiteral("phone_acct:old:password"), stored);
    QCOMPARE(load(QStringLiteral("old"))->password, expected);
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:old:password")));
    QCOMPARE(load(QStringLiteral("old"))->password, expected);
    QCOMPARE(secure_.values.count(QStringLiteral("phone_acct:old:password")), size_t(expected ? 1 : 0));
  }

  void guardBindsOnlyARememberedPassword_data() {
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("bound");
    QTest::newRow("remembered") << true << "pw" << true;
    QTest::newRow("not remembered") << false << "pw" << false;
    QTest::newRow("empty password") << true << "" << false;
  }
  void guardBindsOnlyARememberedPassword() {
    QFETCH(bool, remember);
    QFETCH(QString, password);
    QFETCH(bool, bound);
    save(QStringLiteral("p"), password, remember);
    QCOMPARE(run(bindPasswordCacheToAccount(*accounts_, QStringLiteral(" u-1 ")))->get(), bound);
    QCOMPARE(prefs_.getString(QStringLiteral("phone_acct:p:auth_user_id")),
             bound ? std::optional<QString>(QStringLiteral("u-1")) : std::nullopt);
  }

  void guardClearKeepsTheNumberButForgetsItsPassword() {
    save(QStringLiteral("p"), QStringLiteral("pw"), true);
    QVERIFY(run(bindPasswordCacheToAccount(*accounts_, QStringLiteral("u-1")))->get());
    run(clearPasswordCache(*accounts_))->get();
    QCOMPARE(accounts_->listPhones(), QStringList{QStringLiteral("p")});
    QCOMPARE(load(QStringLiteral("p")), (SavedPhoneAccount{std::nullopt, false}));
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:p:auth_user_id")));
    QVERIFY(!run(bindPasswordCacheToAccount(*accounts_, QStringLiteral("u-2")))->get());
  }

  void legalTextsFallBackToCacheThenBuiltIn_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("cached");
    QTest::addColumn<QString>("expected");
    QTest::newRow("configured wins, untrimmed") << " 配置 "
                                                << "缓存"
                                                << " 配置 ";
    QTest::newRow("blank configured uses the cache") << "  "
                                                     << "缓存"
                                                     << "缓存";
    QTest::newRow("nothing gives the built-in text") << ""
                                                     << ""
                                                     << "builtin";
  }
  void legalTextsFallBackToCacheThenBuiltIn() {
    QFETCH(QString, configured);
    QFETCH(QString, cached);
    QFETCH(QString, expected);
    AppConfig config;
    if (!configured.isEmpty()) {
      config.agreementText = configured;
      config.childrenPrivacySectionText = configured;
    }
    AgreementConsentStore store(&prefs_);
    if (!cached.isEmpty()) {
      store.cacheAgreementText(cached);
      store.cacheChildrenPrivacyText(cached);
    }
    const bool builtIn = expected == QLatin1String("builtin");
    QCOMPARE(store.resolveAgreementText(config), builtIn ? builtInAgreementText() : expected);
    QCOMPARE(store.resolveChildrenPrivacyText(config), builtIn ? builtInChildrenPrivacyText() : expected);
  }

  void consentWithBlankTextKeepsTheEarlierCache() {
    AgreementConsentStore store(&prefs_);
    store.cacheAgreementText(QStringLiteral("旧文本"));
    AppConfig config;
    config.agreementText = QStringLiteral("   ");
    store.applyConsent(true, config);
    QCOMPARE(store.loadCachedAgreementText(), std::optional<QString>(QStringLiteral("旧文本")));
    QVERIFY(store.isAcceptedAgreementVersion(QStringLiteral("2026-09-04")));
  }

  void lastLoginMethodReadsOnlyMemberNames_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<LastLoginMethod>>("expected");
    QTest::newRow("password") << "password" << std::optional(LastLoginMethod::password);
    QTest::newRow("wechat") << "wechat" << std::optional(LastLoginMethod::wechat);
    QTest::newRow("empty") << "" << std::optional<LastLoginMethod>();
    QTest::newRow("unknown") << "qq" << std::optional<LastLoginMethod>();
    QTest::newRow("case differs") << "SMS" << std::optional<LastLoginMethod>();
  }
  void lastLoginMethodReadsOnlyMemberNames() {
    QFETCH(QString, stored);
    QFETCH(std::optional<LastLoginMethod>, expected);
    prefs_.setValue(QStringLiteral("last_login_method_v1"), stored);
    QCOMPARE(LastLoginMethodStore(&prefs_).read(), expected);
  }
};

QTEST_MAIN(TestDeviceStores)
#include "test_device_stores.moc"
