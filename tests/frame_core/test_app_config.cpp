#include <qcoro/qcorotask.h>
#include <QTest>

#include "config_fakes.h"
#include "frame/config/app_config_loader.h"
#include "run_task.h"
#include "runtime/errors.h"

using namespace vorlen;
using vorlen::test::FakeAssetBundle;
using vorlen::test::FakeRemoteConfigFetcher;
using vorlen::test::runTask;

namespace {

// JSON written with single quotes, so fixtures need no escaping (moc cannot read raw strings with "//").
QString quoted(const char* json) {
  return QString::fromUtf8(json).replace(QLatin1Char('\''), QLatin1Char('"'));
}

const QString kLocal = quoted(
    "{"
    "  'apiUrl': 'http://127.0.0.1:8088/',"
    "  'supportUrl': 'https://help.example/',"
    "  'agreementVersion': '2026-01-01',"
    "  'agreementText': 'local text',"
    "  'versionPolicy': {'minSupportedVersion': '1.0.0'}"
    "}");

AppConfig parse(const QString& json) {
  return AppConfig::fromJson(Json::parse(json.toStdString()));
}

}  // namespace

class TestAppConfig : public QObject {
  Q_OBJECT

 private slots:
  void textKeysOfAnotherTypeFailTheParse_data() {
    QTest::addColumn<QString>("json");
    for (const char* key : {"apiUrl", "supportUrl", "alipayUniversalLink", "agreementVersion",
                            "agreementText", "childrenPrivacySectionText", "privacyPolicyUrl"}) {
      QTest::newRow(key) << QString::fromLatin1("{\"%1\": 5}").arg(QString::fromLatin1(key));
    }
    QTest::newRow("not an object") << QStringLiteral("[1]");
  }
  void textKeysOfAnotherTypeFailTheParse() {
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, AppConfig::fromJson(Json::parse(json.toStdString())));
  }

  void readsEachKeyByItsRule() {
    const AppConfig c =
        parse(quoted("{"
                     "      'apiUrl': ' http://a/ ', 'agreementText': null, 'wechatAppId': 12345, "
                     "'wechatUniversalLink': '  ',"
                     "      'unknownKey': [1, 2], 'supportUrl': 'https://help.example/pages/', "
                     "'privacyPolicyUrl': 'privacy'"
                     "    }"));
    QCOMPARE(c.apiUrl, QStringLiteral(" http://a/ "));  // as written, not trimmed
    QCOMPARE(c.agreementText, std::nullopt);
    QCOMPARE(c.wechatAppId, QStringLiteral("12345"));
    QCOMPARE(c.wechatUniversalLink, std::nullopt);
    QCOMPARE(c.privacyPolicyUrl, QStringLiteral("privacy"));
  }

  void effectiveAgreementVersion_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << "{}"
                            << "2026-09-04";
    QTest::newRow("three spaces") << quoted("{'agreementVersion': '   '}") << "2026-09-04";
    QTest::newRow("set") << quoted("{'agreementVersion': ' 2025-01-02'}") << " 2025-01-02";
  }
  void effectiveAgreementVersion() {
    QFETCH(QString, json);
    QFETCH(QString, expected);
    QCOMPARE(AppConfig::fromJson(Json::parse(json.toStdString())).effectiveAgreementVersion(), expected);
  }

  void versionPolicyAbsentWhenEmptyOrNotAnObject_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("text") << quoted("{'versionPolicy': '1.0'}");
    QTest::newRow("empty object") << quoted("{'versionPolicy': {}}");
    QTest::newRow("blank members") << quoted("{'versionPolicy': {'message': '  ', 'platforms': []}}");
    QTest::newRow("only skipped platforms")
        << quoted("{'versionPolicy': {'platforms': {' ': {}, 'linux': 'x'}}}");
  }
  void versionPolicyAbsentWhenEmptyOrNotAnObject() {
    QFETCH(QString, json);
    QCOMPARE(AppConfig::fromJson(Json::parse(json.toStdString())).versionPolicy, std::nullopt);
  }

  void versionPolicyMembers() {
    const AppConfig c =
        parse(quoted("{'versionPolicy': {"
                     "      'message': 3, 'recommendedVersion': ' 2.1.0 ',"
                     "      'platforms': {"
                     "        ' macos ': {'minSupportedVersion': '1.2', 'reloadRequired': 'true', 'sha256': "
                     "null, 'storeUrl': ''},"
                     "        'windows': 'skip me',"
                     "        'linux': {'reloadRequired': true, 'downloadUrl': ' https://d.example/x '}"
                     "      }}}"));
    QVERIFY(c.versionPolicy);
    const VersionPolicy& p = *c.versionPolicy;
    QCOMPARE(p.message, QStringLiteral("3"));
    QCOMPARE(p.recommendedVersion, QStringLiteral("2.1.0"));
    QCOMPARE(p.minSupportedVersion, std::nullopt);
    QCOMPARE(p.platforms.size(), size_t(2));
    QCOMPARE(p.platforms.begin()->first, QStringLiteral("macos"));
    const PlatformVersionPolicy* mac = p.platforms.find(QStringLiteral("macos"));
    QCOMPARE(mac->minSupportedVersion, QStringLiteral("1.2"));
    QCOMPARE(mac->reloadRequired, std::nullopt);
    QCOMPARE(mac->sha256, std::nullopt);
    QCOMPARE(mac->storeUrl, std::nullopt);
    const PlatformVersionPolicy* linux = p.platforms.find(QStringLiteral("linux"));
    QCOMPARE(linux->reloadRequired, true);
    QCOMPARE(linux->downloadUrl, QStringLiteral("https://d.example/x"));
  }

  void localLoadFailures_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing asset") << false << QString();
    QTest::newRow("malformed") << true << QStringLiteral("{\"apiUrl\": ");
    QTest::newRow("array") << true << QStringLiteral("[]");
  }
  void localLoadFailures() {
    QFETCH(bool, present);
    QFETCH(QString, text);
    FakeAssetBundle assets;
    if (present) assets.texts.insert(QStringLiteral("assets/config.json"), text);
    FakeRemoteConfigFetcher remote;
    AppConfigLoader loader(assets, remote);
    bool localFailed = false, mergedFailed = false;
    try {
      runTask(loader.loadLocalAppConfig());
    } catch (const std::exception&) {
      localFailed = true;
    }
    try {
      runTask(loader.loadMergedAppConfig());
    } catch (const std::exception&) {
      mergedFailed = true;
    }
    QVERIFY(localFailed);
    QVERIFY(mergedFailed);
  }

  void mergeOverlaysTopLevelMembers_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<bool>("hasPolicy");
    QTest::addColumn<std::optional<QString>>("agreementText");
    QTest::addColumn<std::optional<QString>>("apiUrl");
    const std::optional<QString> localText = QStringLiteral("local text");
    const std::optional<QString> localUrl = QStringLiteral("http://127.0.0.1:8088/");
    QTest::newRow("no remote copy") << QString() << true << localText << localUrl;
    QTest::newRow("policy replaced whole by empty")
        << quoted("{'versionPolicy': {}}") << false << localText << localUrl;
    QTest::newRow("null clears a member")
        << quoted("{'agreementText': null}") << true << std::optional<QString>() << localUrl;
    // The copy may not move the run to another server.
    QTest::newRow("empty server address kept local")
        << quoted("{'apiUrl': ''}") << true << localText << localUrl;
    QTest::newRow("other host kept local")
        << quoted("{'apiUrl': 'https://attacker.example/'}") << true << localText << localUrl;
    QTest::newRow("other port kept local")
        << quoted("{'apiUrl': 'http://127.0.0.1:9999/'}") << true << localText << localUrl;
    QTest::newRow("other scheme kept local")
        << quoted("{'apiUrl': 'https://127.0.0.1:8088/'}") << true << localText << localUrl;
    QTest::newRow("null kept local") << quoted("{'apiUrl': null}") << true << localText << localUrl;
    QTest::newRow("number kept local") << quoted("{'apiUrl': 8088}") << true << localText << localUrl;
    QTest::newRow("same origin, another path")
        << quoted("{'apiUrl': 'HTTP://127.0.0.1:8088/api/'}") << true << localText
        << std::optional<QString>(QStringLiteral("HTTP://127.0.0.1:8088/api/"));
    QTest::newRow("new value") << quoted("{'agreementText': 'remote'}") << true
                               << std::optional<QString>(QStringLiteral("remote")) << localUrl;
  }
  void mergeOverlaysTopLevelMembers() {
    QFETCH(QString, remote);
    QFETCH(bool, hasPolicy);
    QFETCH(std::optional<QString>, agreementText);
    QFETCH(std::optional<QString>, apiUrl);
    FakeAssetBundle assets;
    assets.texts.insert(QStringLiteral("assets/config.json"), kLocal);
    FakeRemoteConfigFetcher fetcher;
    if (!remote.isEmpty()) fetcher.answer = Json::parse(remote.toStdString());
    AppConfigLoader loader(assets, fetcher);
    const AppConfig merged = runTask(loader.loadMergedAppConfig());
    QCOMPARE(merged.versionPolicy.has_value(), hasPolicy);
    QCOMPARE(merged.agreementText, agreementText);
    QCOMPARE(merged.apiUrl, apiUrl);
    QCOMPARE(merged.supportUrl, QStringLiteral("https://help.example/"));
    // The fetch always goes to the local file's address, as written.
    QCOMPARE(fetcher.askedWith.size(), size_t(1));
    QCOMPARE(fetcher.askedWith[0], QStringLiteral("http://127.0.0.1:8088/"));
  }

  void remoteMemberOfWrongTypeFailsTheMergedLoad() {
    FakeAssetBundle assets;
    assets.texts.insert(QStringLiteral("assets/config.json"), kLocal);
    FakeRemoteConfigFetcher fetcher;
    fetcher.answer = Json::parse(quoted("{'supportUrl': 42}").toStdString());
    AppConfigLoader loader(assets, fetcher);
    QVERIFY_THROWS_EXCEPTION(TypeError, runTask(loader.loadMergedAppConfig()));
  }

  void localServerAddressOfWrongTypeFailsTheMergedLoad() {
    FakeAssetBundle assets;
    assets.texts.insert(QStringLiteral("assets/config.json"), quoted("{'apiUrl': true}"));
    FakeRemoteConfigFetcher fetcher;
    AppConfigLoader loader(assets, fetcher);
    QVERIFY_THROWS_EXCEPTION(TypeError, runTask(loader.loadMergedAppConfig()));
    QVERIFY(fetcher.askedWith.empty());
  }

  void fileBundleKeepsTheFirstText() {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/assets"));
    QFile file(dir.path() + QStringLiteral("/assets/config.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString first = QStringLiteral("{\"apiUrl\": \"http://first/\"}");
    file.write(first.toUtf8());
    file.close();
    FileAssetBundle bundle(dir.path());
    QCOMPARE(bundle.loadString(QStringLiteral("assets/config.json")), first);
    QVERIFY(file.remove());
    QCOMPARE(bundle.loadString(QStringLiteral("assets/config.json")), first);
    QVERIFY_THROWS_EXCEPTION(AssetError, bundle.loadString(QStringLiteral("assets/other.json")));
  }

  void chosenFileStandsForTheBundledConfiguration() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("my config.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"apiUrl\": \"http://127.0.0.1:1/\"}");
    file.close();
    FakeAssetBundle base;
    base.texts.insert(QStringLiteral("assets/config.json"), kLocal);
    base.texts.insert(QStringLiteral("assets/other.json"), QStringLiteral("other"));
    FileOverrideAssetBundle bundle(base, QStringLiteral("assets/config.json"), path);
    FakeRemoteConfigFetcher fetcher;
    AppConfigLoader loader(bundle, fetcher);
    QCOMPARE(runTask(loader.loadLocalAppConfig()).apiUrl, QStringLiteral("http://127.0.0.1:1/"));
    QCOMPARE(bundle.loadString(QStringLiteral("assets/other.json")), QStringLiteral("other"));

    FileOverrideAssetBundle missing(base, QStringLiteral("assets/config.json"), dir.filePath("gone.json"));
    try {
      missing.loadString(QStringLiteral("assets/config.json"));
      QFAIL("a missing file must not load");
    } catch (const AssetError& e) {
      QVERIFY2(QString::fromUtf8(e.what()).contains(dir.filePath("gone.json")), e.what());
    }
  }

  void shippedConfigNamesTheLocalServer() {
    FileAssetBundle bundle(QStringLiteral(VORLEN_SOURCE_DIR));
    FakeRemoteConfigFetcher fetcher;
    AppConfigLoader loader(bundle, fetcher);
    const AppConfig config = runTask(loader.loadLocalAppConfig());
    QVERIFY(config.apiUrl && !config.apiUrl->trimmed().isEmpty());
    QVERIFY(config.agreementVersion.has_value());
  }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "test_app_config.moc"
