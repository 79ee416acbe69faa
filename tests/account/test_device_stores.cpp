// What the sign-in pages keep on the device: saved numbers with remembered passwords (in the key store
// only), the password-cache guard's tasks and the last sign-in method.
#include <QTest>

#include "account/device_stores.h"
#include "account/legal_texts.h"
#include "account_fixture.h"
#include "await_task.h"

using namespace vorlen;
using namespace vorlen::account;
using vorlen::test::MemorySecureStore;
using vorlen::test::run;

// The stores under test run on two in-memory back ends: prefs_ stands for ordinary settings and
// secure_ for the key store. Tests act through the stores and then look at the raw keys in both,
// because where a value is kept matters as much as what is read back. The literal key names such
// as phone_acct:p:auth_user_id are part of what is checked, so renaming one in the stores breaks
// these tests.
class TestDeviceStores : public QObject {
  Q_OBJECT

  MemoryPreferences prefs_;
  MemorySecureStore secure_;
  // Holds pointers to the two members above. Being declared after them it is destroyed first, so
  // the pointers stay valid throughout its life.
  std::unique_ptr<SavedPhoneAccounts> accounts_;

  // Waits for the task to end, so a test can inspect the raw stores on its next line.
  void save(const QString& phone, const QString& password, bool remember) {
    run(accounts_->save(phone, password, remember))->get();
  }
  // An empty result means the number is not known at all. A known number without a password gives
  // a value whose password is empty.
  std::optional<SavedPhoneAccount> load(const QString& phone) { return run(accounts_->load(phone))->get(); }

 private slots:
  // QTest reuses one object for all tests and rows, so both back ends are emptied here. Otherwise
  // numbers saved by one test would show up in the next one's list.
  void init() {
    prefs_.clear();
    secure_.values.clear();
    accounts_ = std::make_unique<SavedPhoneAccounts>(&prefs_, &secure_);
  }

  void passwordsLiveOnlyInTheKeyStore() {
    // Outer spaces are dropped and inner ones kept: " 138 0000 " is listed, and used in keys, as
    // "138 0000".
    save(QStringLiteral(" 138 0000 "), QStringLiteral("pw 1"), true);
    QCOMPARE(accounts_->listPhones(), QStringList{QStringLiteral("138 0000")});
    QCOMPARE(secure_.values.at(QStringLiteral("phone_acct:138 0000:password")), QStringLiteral("pw 1"));
    // Looks at each settings key by its ending, so a password stored there under any number would
    // be caught.
    for (const QString& key : prefs_.keys())
      QVERIFY2(!key.endsWith(QLatin1String(":password")), qPrintable(key));
    QCOMPARE(load(QStringLiteral("138 0000")), (SavedPhoneAccount{QStringLiteral("pw 1"), true}));
  }

  void savingAgainMovesToTheFront() {
    save(QStringLiteral("a1"), QStringLiteral("x"), false);
    save(QStringLiteral("b2"), QStringLiteral("x"), false);
    // Trimmed and lowercased, "  A1 " is the same entry as a1. The list was b2, a1 and becomes a1,
    // b2, with no third entry.
    save(QStringLiteral("  A1 "), QStringLiteral("x"), false);
    QCOMPARE(accounts_->listPhones(), (QStringList{QStringLiteral("a1"), QStringLiteral("b2")}));
  }

  void eleventhNumberDropsTheOldestWithItsKeys() {
    // Fills the list to its limit of ten with p0 as the oldest, since new entries go to the front.
    for (int i = 0; i < 10; ++i) save(QStringLiteral("p%1").arg(i), QStringLiteral("pw"), true);
    // Gives p0 an account id, so that all three of its keys exist before it is dropped. Binding
    // must not count as use: p0 has to stay last in the list.
    accounts_->bindAuthUserId(QStringLiteral("p0"), QStringLiteral("u-0"));
    save(QStringLiteral("p10"), QStringLiteral("pw"), true);
    const QStringList list = accounts_->listPhones();
    QCOMPARE(list.size(), 10);
    QCOMPARE(list.first(), QStringLiteral("p10"));
    QVERIFY(!list.contains(QStringLiteral("p0")));
    // Dropping a number has to clean up both back ends, or its password would remain in the key
    // store with no list entry leading to it.
    QVERIFY(!secure_.values.count(QStringLiteral("phone_acct:p0:password")));
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:p0:remember")));
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:p0:auth_user_id")));
  }

  void notRememberingForgetsAnEarlierPassword() {
    save(QStringLiteral("p"), QStringLiteral("secret"), true);
    // The same password is passed again, yet remember=false must erase the stored copy rather than
    // leave it alone. The number itself stays listed.
    save(QStringLiteral("p"), QStringLiteral("secret"), false);
    QCOMPARE(load(QStringLiteral("p")), (SavedPhoneAccount{std::nullopt, false}));
    QCOMPARE(accounts_->listPhones(), QStringList{QStringLiteral("p")});
  }

  void touchedNumberHasNothingRemembered() {
    // touch() lists a number without a password, so load gives an entry with nothing in it. The
    // number that was never touched gives no entry.
    accounts_->touch(QStringLiteral("t"));
    QCOMPARE(load(QStringLiteral("t")), (SavedPhoneAccount{std::nullopt, false}));
    QVERIFY(!load(QStringLiteral("unknown")));
  }

  void legacyPreferencePasswordMovesOnce_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<QString>>("expected");
    // The older form is the base64 of the password's UTF-8 bytes. The umlaut checks that decoding
    // does not treat them as Latin-1.
    QTest::newRow("valid") << QString::fromLatin1(QByteArray("geheim ü").toBase64())
                           << std::optional<QString>(QStringLiteral("geheim ü"));
    QTest::newRow("not base64") << QStringLiteral("%%%") << std::optional<QString>();
    // This is valid base64, but the bytes FF FE can never occur in UTF-8, so the failure comes in
    // the second decoding step.
    QTest::newRow("not utf-8") << QString::fromLatin1(QByteArray("\xff\xfe").toBase64())
                               << std::optional<QString>();
  }
  void legacyPreferencePasswordMovesOnce() {
    QFETCH(QString, stored);
    QFETCH(std::optional<QString>, expected);
    accounts_->touch(QStringLiteral("old"));
    // Plants the old form by hand in the settings, under the same key name that the key store
    // uses.
    prefs_.setValue(QStringLiteral("phone_acct:old:password"), stored);
    QCOMPARE(load(QStringLiteral("old"))->password, expected);
    // The settings copy goes away even when it cannot be decoded, so a broken value is not tried
    // again on each load.
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:old:password")));
    // The second load can no longer use the settings, so a valid password must now come from the
    // key store.
    QCOMPARE(load(QStringLiteral("old"))->password, expected);
    // One entry after a successful move, none for an undecodable value: no empty password is left
    // behind.
    QCOMPARE(secure_.values.count(QStringLiteral("phone_acct:old:password")), size_t(expected ? 1 : 0));
  }

  void guardBindsOnlyARememberedPassword_data() {
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("bound");
    QTest::newRow("remembered") << true << "pw" << true;
    QTest::newRow("not remembered") << false << "pw" << false;
    // Asking to remember an empty password does not count as a remembered one, so there is nothing
    // to bind.
    QTest::newRow("empty password") << true << "" << false;
  }
  void guardBindsOnlyARememberedPassword() {
    QFETCH(bool, remember);
    QFETCH(QString, password);
    QFETCH(bool, bound);
    save(QStringLiteral("p"), password, remember);
    // The call names no phone and picks the saved number itself; here "p" is the sole candidate.
    // The account id is trimmed, from " u-1 " to "u-1".
    QCOMPARE(run(bindPasswordCacheToAccount(*accounts_, QStringLiteral(" u-1 ")))->get(), bound);
    QCOMPARE(prefs_.getString(QStringLiteral("phone_acct:p:auth_user_id")),
             bound ? std::optional<QString>(QStringLiteral("u-1")) : std::nullopt);
  }

  void guardClearKeepsTheNumberButForgetsItsPassword() {
    save(QStringLiteral("p"), QStringLiteral("pw"), true);
    QVERIFY(run(bindPasswordCacheToAccount(*accounts_, QStringLiteral("u-1")))->get());
    // Clearing takes away the password, the remember flag and the account id, but the number can
    // still be offered at sign-in.
    run(clearPasswordCache(*accounts_))->get();
    QCOMPARE(accounts_->listPhones(), QStringList{QStringLiteral("p")});
    QCOMPARE(load(QStringLiteral("p")), (SavedPhoneAccount{std::nullopt, false}));
    QVERIFY(!prefs_.contains(QStringLiteral("phone_acct:p:auth_user_id")));
    // With no password left, a later sign-in must not attach its account to the number.
    QVERIFY(!run(bindPasswordCacheToAccount(*accounts_, QStringLiteral("u-2")))->get());
  }

  void legalTextsFallBackToCacheThenBuiltIn_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("cached");
    QTest::addColumn<QString>("expected");
    // The text is returned exactly as configured: blanks are looked at to decide whether it counts
    // as present, not removed from it.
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
    // An empty column leaves the configuration untouched, while the row with two spaces really
    // sets a blank text. Both must count as not configured.
    if (!configured.isEmpty()) {
      config.agreementText = configured;
      config.childrenPrivacySectionText = configured;
    }
    AgreementConsentStore store(&prefs_);
    if (!cached.isEmpty()) {
      store.cacheAgreementText(cached);
      store.cacheChildrenPrivacyText(cached);
    }
    // The word "builtin" is a marker, because the real built-in text depends on the configuration
    // and is built at the comparison.
    const bool builtIn = expected == QLatin1String("builtin");
    QCOMPARE(store.resolveAgreementText(config), builtIn ? builtInAgreementText(config) : expected);
    QCOMPARE(store.resolveChildrenPrivacyText(config),
             builtIn ? builtInChildrenPrivacyText(config) : expected);
  }

  void consentWithBlankTextKeepsTheEarlierCache() {
    AgreementConsentStore store(&prefs_);
    store.cacheAgreementText(QStringLiteral("旧文本"));
    AppConfig config;
    config.agreementText = QStringLiteral("   ");
    // The blank text must not overwrite the cached one, but the consent itself still counts: the
    // accepted version is recorded all the same.
    store.applyConsent(true, config);
    QCOMPARE(store.loadCachedAgreementText(), std::optional<QString>(QStringLiteral("旧文本")));
    QVERIFY(store.isAcceptedAgreementVersion(QStringLiteral("2026-09-04")));
  }

  void privacyPolicyAddress_data() {
    QTest::addColumn<QString>("page");  // "-" for none
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("expected");  // "" for no address
    // An absolute page address needs no support address, so an empty one does no harm here.
    QTest::newRow("absolute, trimmed") << " https://x.example/p "
                                       << ""
                                       << "https://x.example/p";
    // The trailing slash of /pages/ matters: resolving privacy.html replaces whatever follows the
    // last slash, so without it the pages part would be lost.
    QTest::newRow("relative to the support page") << "privacy.html"
                                                  << " https://help.example/pages/ "
                                                  << "https://help.example/pages/privacy.html";
    // A leading slash starts again at the host, so /pages/ disappears from the result.
    QTest::newRow("a root path replaces the support path") << "/privacy"
                                                           << "https://help.example/pages/"
                                                           << "https://help.example/privacy";
    QTest::newRow("no page") << "-"
                             << "https://help.example/"
                             << "";
    QTest::newRow("blank page") << "   "
                                << "https://help.example/"
                                << "";
    QTest::newRow("empty support") << "privacy.html"
                                   << ""
                                   << "";
    QTest::newRow("blank support") << "privacy.html"
                                   << "   "
                                   << "";
    QTest::newRow("unparsable support") << "privacy.html"
                                        << "http://[bad"
                                        << "";
    // A bare path can be parsed but has no host, so resolving against it would not give a usable
    // address.
    QTest::newRow("support without a host") << "privacy.html"
                                            << "pages/"
                                            << "";
  }
  void privacyPolicyAddress() {
    QFETCH(QString, page);
    QFETCH(QString, support);
    QFETCH(QString, expected);
    AppConfig config;
    // "-" leaves the setting unset, which is a different case from the row that sets it to blanks.
    // Both end without an address.
    if (page != u"-") config.privacyPolicyUrl = page;
    config.supportUrl = support;
    QCOMPARE(resolvePrivacyPolicyUrl(config),
             expected.isEmpty() ? std::nullopt : std::optional<QString>(expected));
  }

  // The built-in text is whole: 21 numbered sections and 14-1, the maker's details of the configuration.
  void builtInAgreementIsWholeAndNamesTheConfiguredMaker() {
    AppConfig config;
    config.makerLegalEntity = QStringLiteral("示例教育科技有限公司");
    config.makerContactAddress = QStringLiteral("示例市示例路 1 号");
    const QString text = builtInAgreementText(config);
    static const char* const kNumbers[] = {"一",   "二",   "三",   "四",   "五",   "六",   "七",
                                           "八",   "九",   "十",   "十一", "十二", "十三", "十四",
                                           "十五", "十六", "十七", "十八", "十九", "二十", "二十一"};
    for (const char* n : kNumbers) {
      // The line break in front ties the number to the start of a line. Without it, searching for
      // 一、 would also match inside 十一、 or 二十一、 and hide a missing first section.
      QVERIFY2(text.contains(u'\n' + QString::fromUtf8(n) + u'、'), n);
    }
    const QString heading = QStringLiteral("十四之一、儿童个人信息保护专章（适用于不满 14 周岁的儿童）");
    QVERIFY(text.contains(heading));
    // A lower bound in UTF-16 units, meant to catch a text that was cut short while its headings
    // survived.
    QVERIFY(text.size() > 8000);
    QVERIFY(text.contains(QStringLiteral("示例教育科技有限公司")));
    QVERIFY(text.contains(QStringLiteral("联系地址：示例市示例路 1 号")));
    // A remaining {{ would mean that a placeholder was not filled from the configuration.
    QVERIFY(!text.contains(QStringLiteral("{{")));

    const QString children = builtInChildrenPrivacyText(config);
    QVERIFY(children.startsWith(heading));
    // The excerpt has to stop before the heading of section fifteen, which follows the children's
    // section.
    QVERIFY(!children.contains(QStringLiteral("十五、")));
    QVERIFY(children.size() > 600 && children.size() < 900);
    // The excerpt must match the full text word for word. It is trimmed first, because blanks at
    // its ends need not match.
    QVERIFY(text.contains(children.trimmed()));
  }

  void builtInAgreementWithoutMakerStillNamesSomeone() {
    // With no maker configured, a default operator name fills the gap, so neither a placeholder
    // nor an empty name reaches the reader.
    const QString text = builtInAgreementText(AppConfig{});
    QVERIFY(!text.contains(QStringLiteral("{{")));
    QVERIFY(text.contains(QStringLiteral("开发与运营主体：Vorlen 开发团队")));
  }

  // A preferences store that fails: each consent operation logs its own prefix and goes on.
  void consentStoreFailuresAreLoggedWithTheirPrefix() {
    // Reading, writing and removing all throw, so the consent operations below meet a failure
    // whichever of them they use.
    struct BrokenPreferences : MemoryPreferences {
      std::optional<PreferenceValue> value(const QString&) const override {
        throw std::runtime_error("disk gone");
      }
      void setValue(const QString&, const PreferenceValue&) override {
        throw std::runtime_error("disk gone");
      }
      void remove(const QString&) override { throw std::runtime_error("disk gone"); }
    } broken;
    AgreementConsentStore store(&broken);
    const auto expectLine = [](const char* prefix) {
      // ignoreMessage does more than silence the warning: the test fails if the message never
      // comes. Each call covers one message, so it is repeated before each operation. The pattern
      // wants the prefix at the start and the exception's text after it.
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^") + QString::fromUtf8(prefix) +
                                                            QStringLiteral(".*disk gone")));
    };
    expectLine("获取协议同意版本失败: ");
    QCOMPARE(store.loadAcceptedVersion(), std::nullopt);
    expectLine("获取协议同意版本失败: ");
    // The check reads the stored version, so it logs the reading prefix again. A version that
    // cannot be read counts as not accepted.
    QVERIFY(!store.isAcceptedAgreementVersion(QStringLiteral("2026-09-04")));
    expectLine("保存协议同意版本失败: ");
    store.saveAcceptedVersion(QStringLiteral("2026-09-04"));
    expectLine("缓存协议文本失败: ");
    store.cacheAgreementText(QStringLiteral("t"));
    expectLine("缓存儿童专章正文失败: ");
    store.cacheChildrenPrivacyText(QStringLiteral("t"));
    expectLine("获取协议文本缓存失败: ");
    QCOMPARE(store.loadCachedAgreementText(), std::nullopt);
    expectLine("获取儿童专章正文缓存失败: ");
    QCOMPARE(store.loadCachedChildrenPrivacyText(), std::nullopt);
    expectLine("清除协议同意版本失败: ");
    // A throwing remove() must not escape from here; it is logged like the others.
    store.clearAll();
    // A missing or unreadable setting falls back to the built-in text, never to an empty one.
    expectLine("获取协议文本缓存失败: ");
    QCOMPARE(store.resolveAgreementText(AppConfig{}), builtInAgreementText(AppConfig{}));
  }

  void lastLoginMethodReadsOnlyMemberNames_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<LastLoginMethod>>("expected");
    QTest::newRow("password") << "password" << std::optional(LastLoginMethod::password);
    QTest::newRow("wechat") << "wechat" << std::optional(LastLoginMethod::wechat);
    QTest::newRow("empty") << "" << std::optional<LastLoginMethod>();
    QTest::newRow("unknown") << "qq" << std::optional<LastLoginMethod>();
    // Names are compared with exact case, so upper-case letters give no method instead of a near
    // match.
    QTest::newRow("case differs") << "SMS" << std::optional<LastLoginMethod>();
  }
  void lastLoginMethodReadsOnlyMemberNames() {
    QFETCH(QString, stored);
    QFETCH(std::optional<LastLoginMethod>, expected);
    // Written straight to the settings, past the store, because these rows need values that the
    // store's own type could not express.
    prefs_.setValue(QStringLiteral("last_login_method_v1"), stored);
    QCOMPARE(LastLoginMethodStore(&prefs_).read(), expected);
  }
};

// Gives this file its own main(), so it runs as a separate program from the bind page test.
QTEST_MAIN(TestDeviceStores)
#include "test_device_stores.moc"
