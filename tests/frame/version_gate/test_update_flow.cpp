// The update flow per platform key, the native updater channel and the verified package download.
#include <QCryptographicHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "../../frame_core/run_task.h"
#include "frame/version_gate/update_flow.h"
#include "host/method_channel.h"

using namespace vorlen;
using namespace vorlen::version_gate;

namespace {

// Stands in for launching, downloading and the package folder, and records what the flow asked
// for. The lambdas made by platform() point back at this object, so it must outlive every task
// using them and must not be moved meanwhile.
struct FakePlatform {
  QStringList opened;
  bool launchAnswer = true;
  // The digests in the download tests are computed from this same body, "package"; change one and
  // the other must follow.
  DownloadAnswer answer{200, QByteArray("package")};
  int downloads = 0;
  // Removed with the object, so package files do not carry over from one row to the next.
  QTemporaryDir dir;

  UpdatePlatform platform() {
    UpdatePlatform p;
    // The url is taken by value so that the coroutine has its own copy. The captured pointer lives
    // in the lambda, not in the coroutine, so the UpdatePlatform must exist until the task is
    // done; the temporaries passed inside runTask(...) do.
    p.launchExternal = [this](QUrl url) -> QCoro::Task<bool> {
      opened << url.toString();
      co_return launchAnswer;
    };
    p.download = [this](QUrl, std::chrono::milliseconds) -> QCoro::Task<DownloadAnswer> {
      // Counted so that a test can show that the flow gave up before any download.
      ++downloads;
      co_return answer;
    };
    p.packageDirectory = dir.path();
    return p;
  }
};

// The key selects the branch of the flow. With the default policy no address is configured, so
// what happens then depends on the support address alone.
UpdateRequirement requirement(const QString& key, PlatformVersionPolicy policy = {}) {
  return {key, kDefaultUpdateMessage, QStringLiteral("2.0.0"), QStringLiteral("2.0.0"), policy};
}

const QString kSparkle = QString::fromLatin1(kSparkleUpdaterChannel);
const QString kInstall = QString::fromLatin1(kApkInstallChannel);

}  // namespace

class TestUpdateFlow : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this after each test function and each data row. The channels are process-wide,
  // and several handlers capture locals by reference, so one left registered would write to
  // variables that no longer exist and would answer in the next test.
  void cleanup() {
    MethodChannels::instance().setHandler(kSparkle, nullptr);
    MethodChannels::instance().setHandler(kInstall, nullptr);
  }

  void nativeUpdaterTakesOver() {
    Json seen;
    MethodChannels::instance().setHandler(kSparkle, [&](const MethodCall& call) {
      seen = call.arguments;
      return MethodResult::success(true);
    });
    FakePlatform fake;
    PlatformVersionPolicy p;
    p.sparkleFeedUrl = QStringLiteral("https://updates.example/feed.xml");
    // A page is configured as well, so an empty list of opened addresses proves that the updater
    // comes first and ends the flow once it answers true.
    p.downloadPageUrl = QStringLiteral("https://example.com/download");
    const auto result = test::runTask(performPlatformUpdate(fake.platform(), requirement("macos", p), {}));
    QCOMPARE(result, (UpdateResult{true, std::nullopt}));
    QVERIFY(fake.opened.isEmpty());
    QCOMPARE(seen, (Json{{"feedUrl", "https://updates.example/feed.xml"}}));
  }

  // The rows fix the order: the native updater if there is a feed, then the download page, the
  // direct download, and the support address last. The second row has both page and direct
  // address, and the page wins.
  void macosFallsBackToPages_data() {
    QTest::addColumn<bool>("withFeed");
    QTest::addColumn<QString>("downloadPage");
    QTest::addColumn<QString>("direct");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("opened");
    QTest::newRow("direct download") << true << ""
                                     << "https://example.com/app.dmg"
                                     << ""
                                     << "https://example.com/app.dmg";
    QTest::newRow("no feed, page") << false << "https://example.com/d"
                                   << "https://example.com/x"
                                   << ""
                                   << "https://example.com/d";
    QTest::newRow("support last") << true << ""
                                  << ""
                                  << "https://example.com/help"
                                  << "https://example.com/help";
  }
  void macosFallsBackToPages() {
    QFETCH(bool, withFeed);
    QFETCH(QString, downloadPage);
    QFETCH(QString, direct);
    QFETCH(QString, support);
    QFETCH(QString, opened);
    int asked = 0;
    MethodChannels::instance().setHandler(kSparkle, [&](const MethodCall&) {
      ++asked;
      // The updater answers but declines. That is no failure of the update: the flow must go on to
      // the pages.
      return MethodResult::success(false);
    });
    FakePlatform fake;
    PlatformVersionPolicy p;
    if (withFeed) p.sparkleFeedUrl = QStringLiteral("https://updates.example/feed.xml");
    // An empty cell leaves the policy field unset, so the rows test a missing address and not an
    // empty one.
    if (!downloadPage.isEmpty()) p.downloadPageUrl = downloadPage;
    if (!direct.isEmpty()) p.directDownloadUrl = direct;
    const std::optional<QString> supportUrl = support.isEmpty() ? std::nullopt : std::optional(support);
    const auto result =
        test::runTask(performPlatformUpdate(fake.platform(), requirement("macos", p), supportUrl));
    QCOMPARE(result, (UpdateResult{true, std::nullopt}));
    // Exactly one address may be opened; the flow stops at the first one available.
    QCOMPARE(fake.opened, QStringList{opened});
    // Without a feed address the updater must not be called at all, even though a handler is
    // registered.
    QCOMPARE(asked, withFeed ? 1 : 0);
  }

  // An empty message cell means that the result carries no text. Rows with an address use a
  // launcher that may refuse, which separates "nothing configured" from "could not be opened".
  void messages_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("launches");
    QTest::addColumn<bool>("withUrl");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("macos none") << "macos" << true << false << false << "未配置 macOS 下载页";
    // A refused launch on macOS gives no text, unlike the Windows and iOS rows below, which name
    // the failure.
    QTest::newRow("macos not opened") << "macos" << false << true << false << "";
    QTest::newRow("windows none") << "windows_setup" << true << false << false << "未配置下载页";
    QTest::newRow("windows not opened") << "windows_zip" << false << true << false << "无法打开下载页";
    QTest::newRow("ohos opened") << "ohos" << true << true << true << "";
    QTest::newRow("ios none") << "ios" << true << false << false << "未配置 App Store 链接，请联系客服";
    QTest::newRow("ios not opened") << "ios" << false << true << false << "无法打开 App Store";
    // A key without a branch of its own still fails when there is no address, but brings no
    // message.
    QTest::newRow("other none") << "linux" << true << false << false << "";
    QTest::newRow("other not opened") << "linux" << false << true << false << "";
  }
  void messages() {
    QFETCH(QString, key);
    QFETCH(bool, launches);
    QFETCH(bool, withUrl);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    FakePlatform fake;
    fake.launchAnswer = launches;
    const std::optional<QString> support =
        withUrl ? std::optional(QStringLiteral("https://example.com/s")) : std::nullopt;
    const auto result = test::runTask(performPlatformUpdate(fake.platform(), requirement(key), support));
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.message.value_or(QString()), message);
  }

  void unparsableAddressIsNotLaunched() {
    FakePlatform fake;
    // The bracket of the host is never closed, so QUrl rejects the address. The fake launcher
    // would have answered true, so false can only come from a check made before launching.
    QVERIFY(!test::runTask(openUrlExternally(fake.platform(), QStringLiteral("http://[bad"))));
    QVERIFY(fake.opened.isEmpty());
  }

  void platformErrorOfUpdaterIsFalse() {
    MethodChannels::instance().setHandler(
        kSparkle, [](const MethodCall&) { return MethodResult::error("E", "no updater"); });
    // Three causes end in the same plain false: an error from the handler here, then no handler,
    // then no feed address. The caller can treat them all as "go on to the pages".
    QVERIFY(!checkForUpdatesNative(QStringLiteral("https://feed")));
    MethodChannels::instance().setHandler(kSparkle, nullptr);
    QVERIFY(!checkForUpdatesNative(QStringLiteral("https://feed")));
    QVERIFY(!checkForUpdatesNative(std::nullopt));
  }

  void apkDownload_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    const QString good =
        QString::fromLatin1(QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex());
    // The computed digest is lower-case hex, so this row passes only if the comparison ignores
    // case.
    QTest::newRow("matching, upper case") << 200 << good.toUpper() << true << "";
    QTest::newRow("mismatch") << 200 << QString(64, QLatin1Char('0')) << false
                              << "安装包校验失败，请稍后再试";
    // Body and digest match here, so it is the status alone that stops the installation.
    QTest::newRow("server error") << 500 << good << false << "下载失败（HTTP 500）";
  }
  void apkDownload() {
    QFETCH(int, status);
    QFETCH(QString, digest);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    Json installed;
    MethodChannels::instance().setHandler(kInstall, [&](const MethodCall& call) {
      installed = call.arguments;
      // The installer returns no value; a null result still counts as success.
      return MethodResult::success(nullptr);
    });
    FakePlatform fake;
    fake.answer.status = status;
    const auto result = test::runTask(
        downloadAndInstallApk(fake.platform(), QStringLiteral("https://example.com/app.apk"), digest));
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.message.value_or(QString()), message);
    const QString path = QDir(fake.dir.path()).filePath(kApkFileName);
    // The file may exist only after a success: neither a mismatch nor a server error leaves a
    // package behind.
    QCOMPARE(QFile::exists(path), ok);
    if (ok) {
      // The installer has to receive the very path whose content is checked below.
      QCOMPARE(installed, (Json{{"path", path.toStdString()}}));
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), QByteArray("package"));
    }
  }

  void packageFileIsMadeAfreshInTheAppsOwnFolder() {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("updates"));
    // What another user could have left: a link in the package's place pointing at someone's file.
    QVERIFY(QDir().mkpath(folder));
    const QString victim = root.filePath(QStringLiteral("victim"));
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("untouched");
    v.close();
    // The first argument is the file pointed at, the second the link itself. Opening the package
    // path for writing would follow the link and overwrite the victim, so the link has to be
    // replaced.
    QVERIFY(QFile::link(victim, QDir(folder).filePath(kApkFileName)));
    const QString path = writePackageFile(folder, QByteArray("package"));
    QCOMPARE(path, QDir(folder).filePath(kApkFileName));
    QVERIFY(!QFileInfo(path).isSymLink());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("package"));
    // Read again after the write: the file behind the old link must still have its first content.
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("untouched"));
    // Masks out the read bits of group and others; an empty set means that neither may read the
    // package.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // A missing folder is made for the owner alone.
    const QString fresh = root.filePath(QStringLiteral("fresh/updates"));
    // Neither "fresh" nor "updates" exists yet, so the call must create the whole path. The check
    // that follows looks at the innermost folder.
    writePackageFile(fresh, QByteArray("package"));
    QCOMPARE(QFileInfo(fresh).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    // The program's own folder, not the shared temporary one.
    QCOMPARE(UpdatePlatform::system().packageDirectory,
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/updates"));
  }

  // The address is missing in the first call and the digest is empty in the second. Both are
  // refused with their own message before any network access, as the count of 0 downloads at the
  // end shows.
  void apkNeedsAddressAndDigest() {
    FakePlatform fake;
    auto r = test::runTask(downloadAndInstallApk(fake.platform(), std::nullopt, QStringLiteral("ab")));
    QCOMPARE(r.message, QStringLiteral("未配置 APK 下载地址"));
    r = test::runTask(downloadAndInstallApk(fake.platform(), QStringLiteral("https://e/a.apk"), QString()));
    QCOMPARE(r.message, QStringLiteral("生产环境缺少 APK 校验信息，请联系客服"));
    QCOMPARE(fake.downloads, 0);
  }

  void installerErrors_data() {
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("errorMessage");
    QTest::addColumn<QString>("message");
    QTest::newRow("platform error") << true << "busy"
                                    << "busy";
    // An error without text must still tell the user something, so the flow puts in its own
    // message; the row above passes the installer's text on unchanged.
    QTest::newRow("platform error, no text") << true << ""
                                             << "无法启动安装器";
  }
  void installerErrors() {
    QFETCH(bool, handler);
    QFETCH(QString, errorMessage);
    QFETCH(QString, message);
    if (handler) {
      // Captures by value, so the handler keeps its own copy of the message.
      MethodChannels::instance().setHandler(
          kInstall, [=](const MethodCall&) { return MethodResult::error("E", errorMessage); });
    }
    FakePlatform fake;
    // The digest must fit the fake's body, or the flow would stop at the check and never reach the
    // installer whose error is tested here.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex());
    const auto r =
        test::runTask(downloadAndInstallApk(fake.platform(), QStringLiteral("https://e/a.apk"), digest));
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
  }

  // No handler is registered for the install channel, so the download and the digest check succeed
  // and the last step finds nobody to call. That must come back as a failed result with a text,
  // not as an exception.
  void missingInstallerIsAResult() {
    FakePlatform fake;
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex());
    const auto r =
        test::runTask(downloadAndInstallApk(fake.platform(), QStringLiteral("https://e/a.apk"), digest));
    QVERIFY(!r.ok);
    // The first half guards the dereference in the second. The wording is left open; it just must
    // not be missing or empty.
    QVERIFY(r.message && !r.message->isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestUpdateFlow)
#include "test_update_flow.moc"
