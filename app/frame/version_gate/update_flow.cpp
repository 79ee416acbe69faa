/*
 * Carries out an app update in the way the platform needs: opening a store or download page,
 * asking a native updater, or downloading, checking and installing a package.
 * performPlatformUpdate picks the path by platform key and reports through UpdateResult. Opening
 * addresses and downloading go through the functions in UpdatePlatform, while the native updater
 * and the installer are reached through method channels. In the package path the digest check has
 * to come before the file is written, and the file before the installer is called.
 */
#include "update_flow.h"

#include <qcoro/qcoronetworkreply.h>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "frame/helpers/value_helpers.h"
#include "host/method_channel.h"

namespace vorlen::version_gate {

namespace {

bool present(const std::optional<QString>& text) {
  return text && !text->isEmpty();
}

// The first address that is present, in the order given.
std::optional<QString> firstPresent(std::initializer_list<std::optional<QString>> candidates) {
  for (const auto& c : candidates) {
    if (present(c)) return c;
  }
  return std::nullopt;
}

QCoro::Task<DownloadAnswer> systemDownload(QUrl url, std::chrono::milliseconds limit) {
  auto network = std::make_unique<QNetworkAccessManager>();
  QNetworkRequest request(url);
  // Follows redirects but refuses one from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Declared after the manager so that it is destroyed first; the manager owns its replies and
  // would otherwise delete this one before the unique_ptr does.
  std::unique_ptr<QNetworkReply> reply(network->get(request));
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&timer, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
    // abort() finishes the reply and so resumes the await below; the flag is what tells a timeout
    // from other failures.
    timedOut = true;
    r->abort();
  });
  timer.start(limit);
  co_await qCoro(reply.get()).waitForFinished();
  timer.stop();
  if (timedOut) throw std::runtime_error("下载超时");
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // No status means that no HTTP answer came, as with a failed connection. A 404 has one and is
  // returned for the caller to judge.
  if (!status.isValid()) throw std::runtime_error(reply->errorString().toStdString());
  co_return DownloadAnswer{status.toInt(), reply->readAll()};
}

QCoro::Task<bool> systemLaunch(QUrl url) {
  co_return QDesktopServices::openUrl(url);
}

// The message of a platform error without its code prefix.
QString platformErrorMessage(const PlatformCallError& error) {
  QString text = QString::fromStdString(error.what());
  // With code "E1", "E1: no space" becomes "no space".
  const QString prefix = error.code() + QStringLiteral(": ");
  if (text.startsWith(prefix)) text = text.mid(prefix.size());
  return text.trimmed();
}

}  // namespace

UpdatePlatform UpdatePlatform::system() {
  return {systemLaunch, systemDownload,
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/updates")};
}

QString writePackageFile(const QString& folder, const QByteArray& body) {
  if (!QDir().mkpath(folder)) throw std::runtime_error("无法创建安装包目录");
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A leftover at this path must go first, since the NewOnly open below fails on an existing file.
  // Links are tested apart because exists() follows them and is false for a dangling one.
  const QString path = QDir(folder).filePath(kApkFileName);
  // QFile::remove takes the link itself, never its target.
  if (QFileInfo(path).isSymLink() || QFileInfo::exists(path)) {
    QFile old(path);
    if (!old.remove()) throw std::runtime_error(old.errorString().toStdString());
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    throw std::runtime_error(file.errorString().toStdString());
  }
  // Narrowed to the owner before any of the package is written.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(body) != body.size() || !file.flush()) {
    // Copied first, because remove() resets the file's error. Removing then keeps a half-written
    // package from staying behind.
    const std::string reason = file.errorString().toStdString();
    file.remove();
    throw std::runtime_error(reason);
  }
  file.close();
  return path;
}

QCoro::Task<bool> openUrlExternally(const UpdatePlatform& platform, QString url) {
  const auto parsed = tryParseUri(url);
  if (!parsed) co_return false;
  const bool opened = co_await platform.launchExternal(*parsed);
  co_return opened;
}

bool checkForUpdatesNative(const std::optional<QString>& feedUrl) {
  if (!present(feedUrl)) return false;
  try {
    const Json answer = MethodChannels::instance().invokeMethod(QString::fromLatin1(kSparkleUpdaterChannel),
                                                                QStringLiteral("checkForUpdates"),
                                                                Json{{"feedUrl", feedUrl->toStdString()}});
    // The type is tested first because reading a bool from another JSON type throws. Any answer
    // but true sends the macOS path on to its download page.
    return answer.is_boolean() && answer.get<bool>();
  } catch (const PlatformCallError&) {
    return false;
  } catch (const MissingPluginError&) {
    return false;
  }
}

QCoro::Task<UpdateResult> downloadAndInstallApk(UpdatePlatform platform, std::optional<QString> downloadUrl,
                                                std::optional<QString> sha256) {
  if (!present(downloadUrl)) co_return UpdateResult{false, QStringLiteral("未配置 APK 下载地址")};
  // Without a digest the package could not be checked, so nothing is downloaded.
  if (!present(sha256))
    co_return UpdateResult{false, QStringLiteral("生产环境缺少 APK 校验信息，请联系客服")};
  try {
    const DownloadAnswer answer = co_await platform.download(QUrl(*downloadUrl), kApkDownloadLimit);
    if (answer.status != 200) {
      co_return UpdateResult{false, QStringLiteral("下载失败（HTTP %1）").arg(answer.status)};
    }
    const QByteArray digest = QCryptographicHash::hash(answer.body, QCryptographicHash::Sha256).toHex();
    // toHex() writes lower case, so the expected digest is lowered to match.
    if (QString::fromLatin1(digest) != sha256->toLower()) {
      co_return UpdateResult{false, QStringLiteral("安装包校验失败，请稍后再试")};
    }
    const QString path = writePackageFile(platform.packageDirectory, answer.body);
    // The answer is not read: success means that the call returned without throwing, not that the
    // package was installed.
    MethodChannels::instance().invokeMethod(QString::fromLatin1(kApkInstallChannel),
                                            QStringLiteral("installApk"), Json{{"path", path.toStdString()}});
    co_return UpdateResult{true, std::nullopt};
  } catch (const PlatformCallError& error) {
    const QString message = platformErrorMessage(error);
    co_return UpdateResult{false, message.isEmpty() ? QStringLiteral("无法启动安装器") : message};
  } catch (const std::exception& error) {
    co_return UpdateResult{false, QString::fromStdString(error.what())};
  }
}

QCoro::Task<UpdateResult> performPlatformUpdate(UpdatePlatform platform, UpdateRequirement requirement,
                                                std::optional<QString> supportUrl) {
  // Both references point into this coroutine's own copy of requirement, so they stay valid across
  // the awaits.
  const PlatformVersionPolicy& p = requirement.platformPolicy;
  const QString& key = requirement.platformKey;
  // The configured support address counts as present even when empty.
  auto orSupport = [&](std::optional<QString> url) { return url ? url : supportUrl; };
  if (key == QLatin1String("ios")) {
    // An empty storeUrl is skipped, so the support address is opened instead when there is one.
    const auto url = orSupport(firstPresent({p.storeUrl}));
    if (!url) co_return UpdateResult{false, QStringLiteral("未配置 App Store 链接，请联系客服")};
    const bool opened = co_await openUrlExternally(platform, *url);
    co_return opened ? UpdateResult{true, std::nullopt}
                     : UpdateResult{false, QStringLiteral("无法打开 App Store")};
  }
  if (key == QLatin1String("android_apk")) {
    // No fallback to the support address here; a failure comes back as a message.
    co_return co_await downloadAndInstallApk(platform, p.downloadUrl, p.sha256);
  }
  if (key == QLatin1String("macos")) {
    // The native updater goes first; a page is opened only when it did not take the request.
    if (checkForUpdatesNative(p.sparkleFeedUrl)) co_return UpdateResult{true, std::nullopt};
    const auto url = orSupport(firstPresent({p.downloadPageUrl, p.directDownloadUrl}));
    if (!url) co_return UpdateResult{false, QStringLiteral("未配置 macOS 下载页")};
    const bool opened = co_await openUrlExternally(platform, *url);
    // Unlike the iOS path, a failed open carries no message.
    co_return UpdateResult{opened, std::nullopt};
  }
  if (key == QLatin1String("windows_zip") || key == QLatin1String("windows_setup") ||
      key == QLatin1String("ohos")) {
    const auto url = orSupport(firstPresent({p.downloadPageUrl, p.directDownloadUrl}));
    if (!url) co_return UpdateResult{false, QStringLiteral("未配置下载页")};
    const bool opened = co_await openUrlExternally(platform, *url);
    co_return opened ? UpdateResult{true, std::nullopt}
                     : UpdateResult{false, QStringLiteral("无法打开下载页")};
  }
  // An unknown platform key has only the support address, and without one the result fails with no
  // message.
  if (!supportUrl) co_return UpdateResult{false, std::nullopt};
  const bool opened = co_await openUrlExternally(platform, *supportUrl);
  co_return UpdateResult{opened, std::nullopt};
}

QCoro::Task<UpdateResult> checkForUpdatesManually(UpdateRequirement requirement,
                                                  std::optional<QString> supportUrl) {
  co_return co_await performPlatformUpdate(UpdatePlatform::system(), std::move(requirement),
                                           std::move(supportUrl));
}

}  // namespace vorlen::version_gate
