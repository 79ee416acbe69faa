#pragma once
// Carries out the update a version requirement asks for: the native updater, a store or download page
// in the browser, or a verified package download handed to the installer. Always ends in a result the
// caller can show; nothing survives a run.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "frame/version_gate/version_gate_decision.h"

namespace vorlen::version_gate {

inline constexpr char kSparkleUpdaterChannel[] = "com.mardeko.vorlen/sparkle_updater";
inline constexpr char kApkInstallChannel[] = "com.mardeko.vorlen/apk_install";
inline const QString kApkFileName = QStringLiteral("vorlen-update.apk");
inline constexpr std::chrono::seconds kApkDownloadLimit{600};

struct UpdateResult {
  bool ok = false;
  std::optional<QString> message;

  bool operator==(const UpdateResult&) const = default;
};

struct DownloadAnswer {
  int status = 0;
  QByteArray body;
};

// What the flow needs of the platform; tests replace the parts they steer.
struct UpdatePlatform {
  // Opens the address in the browser or the app that claims it; the launcher's answer.
  std::function<QCoro::Task<bool>(QUrl)> launchExternal;
  // One GET with no extra headers; throws on network failures and when the limit passes.
  std::function<QCoro::Task<DownloadAnswer>(QUrl, std::chrono::milliseconds)> download;
  // The folder the package file is written to; made (owner only) when missing.
  QString packageDirectory;

  // The system browser, QNetworkAccessManager and the "updates" folder in the app's own data folder
  // (never the shared temporary folder, where another user could plant a file or a link).
  static UpdatePlatform system();
};

// False for a text that does not parse as an address; otherwise the launcher's answer.
QCoro::Task<bool> openUrlExternally(const UpdatePlatform& platform, QString url);

// Asks the host's native updater; false without a feed address, on a platform error and when no handler
// is installed.
bool checkForUpdatesNative(const std::optional<QString>& feedUrl);

// Writes the package file into the folder afresh: an earlier file (or a link in its place) is removed and
// the new one made with an exclusive create, so the bytes land in no file but the new one. Returns its
// path; throws with the reason on failure, leaving no partial file.
QString writePackageFile(const QString& folder, const QByteArray& body);

QCoro::Task<UpdateResult> downloadAndInstallApk(UpdatePlatform platform, std::optional<QString> downloadUrl,
                                                std::optional<QString> sha256);

QCoro::Task<UpdateResult> performPlatformUpdate(UpdatePlatform platform, UpdateRequirement requirement,
                                                std::optional<QString> supportUrl);

// The entry point of the update page, the banner and the settings check.
QCoro::Task<UpdateResult> checkForUpdatesManually(UpdateRequirement requirement,
                                                  std::optional<QString> supportUrl);

}  // namespace vorlen::version_gate
