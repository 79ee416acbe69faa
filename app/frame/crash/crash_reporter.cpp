#include "crash_reporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include "frame/config/app_config.h"
#include "frame/helpers/app_log.h"
#include "runtime/errors.h"

namespace vorlen {

namespace {

const QString kTruncatedMark = QStringLiteral("... [truncated]");

// A member that must be a text when present; null and missing give none.
std::optional<QString> optionalText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    throw TypeError(QStringLiteral("type '%1' is not a subtype of type 'String?' in '%2'")
                        .arg(jsonKindName(*it), QString::fromLatin1(key)));
  }
  return toQString(it->get<std::string>());
}

}  // namespace

QString readAppVersion() {
  const QString version = QCoreApplication::applicationVersion().section(QLatin1Char('+'), 0, 0).trimmed();
  return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}

CrashDeviceInfo CrashDeviceInfo::current() {
  return CrashDeviceInfo{QSysInfo::prettyProductName(), QSysInfo::productType(), readAppVersion()};
}

QString truncateForCrashLog(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;
  return text.left(limit) + kTruncatedMark;
}

CrashReporter::CrashReporter(std::function<QString()> supportDirectory, CrashDeviceInfo device)
    : supportDirectory_(std::move(supportDirectory)), device_(std::move(device)) {}

CrashReporter& CrashReporter::instance() {
  static CrashReporter reporter(
      [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); },
      CrashDeviceInfo::current());
  return reporter;
}

QString CrashReporter::crashReportsDirectory() {
  const QString support = supportDirectory_ ? supportDirectory_() : QString();
  if (support.isEmpty()) throw std::runtime_error("No application support directory");
  const QString path = support + QStringLiteral("/crash_reports");
  QDir().mkpath(path);
  return path;
}

QString CrashReporter::newCrashFilePath(const QString& directory) {
  // Two errors in the same millisecond may draw the same number: draw again until the name is free,
  // so that each recorded error ends as a file of its own.
  const qint64 millis = Timestamp::now().millisecondsSinceEpoch();
  for (int attempt = 0; attempt < 10000; ++attempt) {
    const int n = QRandomGenerator::global()->bounded(9999);
    const QString path =
        QStringLiteral("%1/crash_%2_%3.json").arg(directory).arg(millis).arg(n, 4, 10, QChar(u'0'));
    if (!QFileInfo::exists(path)) return path;
  }
  throw std::runtime_error("No free crash file name");
}

QCoro::Task<void> CrashReporter::writeCrashLog(QString error, std::optional<QString> stackTrace) {
  const QString directory = crashReportsDirectory();
  Json content = Json::object();
  content["errorMessage"] = toStdString(truncateForCrashLog(error, kMaxErrorMessage));
  content["stackTrace"] = toStdString(truncateForCrashLog(stackTrace.value_or(QString()), kMaxStackTrace));
  content["occurredAt"] = toStdString(Timestamp::now().toIsoUtc());
  content["osVersion"] = toStdString(device_.osVersion);
  content["deviceModel"] = toStdString(device_.deviceModel);
  content["appVersion"] = toStdString(device_.appVersion);

  QSaveFile file(newCrashFilePath(directory));
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(file.errorString().toStdString());
  file.write(dumpJson(content));
  if (!file.commit()) throw std::runtime_error(file.errorString().toStdString());
  co_return;
}

void CrashReporter::recordError(const QString& error, const std::optional<QString>& stackTrace) {
  pending_.push_back(writeCrashLog(error, stackTrace));
  if (!draining_) {
    draining_ = true;
    drainPending();
  }
}

QCoro::Task<void> CrashReporter::drainPending() {
  while (!pending_.empty()) {
    QCoro::Task<void> write = std::move(pending_.front());
    pending_.pop_front();
    try {
      co_await write;
    } catch (...) {
      appLog(QStringLiteral("CrashReporter.recordError failed: ") + errorText(std::current_exception()));
    }
  }
  draining_ = false;
}

CrashLog CrashReporter::entryFromFile(const Json& object) {
  if (!object.is_object()) {
    throw TypeError(QStringLiteral("crash file holds a %1, not a Map").arg(jsonKindName(object)));
  }
  const Timestamp now = Timestamp::now();
  CrashLog entry;
  entry.appVersion = optionalText(object, "appVersion").value_or(QStringLiteral("unknown"));
  entry.osVersion = optionalText(object, "osVersion").value_or(QStringLiteral("unknown"));
  entry.deviceModel = optionalText(object, "deviceModel").value_or(QStringLiteral("unknown"));
  entry.errorMessage = optionalText(object, "errorMessage").value_or(QString());
  entry.stackTrace = optionalText(object, "stackTrace").value_or(QString());
  const std::optional<QString> occurredAt = optionalText(object, "occurredAt");
  entry.occurredAt = occurredAt ? Timestamp::parseIso(*occurredAt).toUtc() : now;
  entry.createdAt = now;
  return entry;
}

QCoro::Task<void> CrashReporter::uploadPending(AppConfig config, IsAcceptedAgreementVersion isAccepted,
                                               UploadBatch upload) {
  const std::optional<QString> agreementVersion = config.agreementVersion;
  if (!agreementVersion || agreementVersion->isEmpty()) {
    appLog(QStringLiteral(
        "CrashReporter: agreementVersion not configured, skipping upload for compliance safety."));
    co_return;
  }
  const bool accepted = co_await isAccepted(*agreementVersion);
  if (!accepted) co_return;

  const QString directory = crashReportsDirectory();
  QDir dir(directory);
  if (!dir.exists()) co_return;
  const QFileInfoList listing =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
  QStringList files;
  for (const QFileInfo& info : listing) {
    if (!info.filePath().endsWith(QLatin1String(".json"))) continue;
    files << info.filePath();
    if (files.size() == kMaxFilesPerUpload) break;
  }
  if (files.isEmpty()) co_return;

  std::vector<CrashLog> entries;
  QStringList sent;
  for (const QString& path : files) {
    try {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
      entries.push_back(entryFromFile(parseJson(file.readAll())));
      sent << path;
    } catch (...) {
      appLog(QStringLiteral("CrashReporter: failed to parse ") + path + QStringLiteral(": ") +
             errorText(std::current_exception()));
      QFile::remove(path);
    }
  }
  if (entries.empty()) co_return;

  const auto count = entries.size();
  try {
    co_await upload(std::move(entries));
  } catch (...) {
    appLog(QStringLiteral("CrashReporter: upload failed, will retry next launch: ") +
           errorText(std::current_exception()));
    co_return;
  }
  for (const QString& path : sent) QFile::remove(path);
  appLog(QStringLiteral("CrashReporter: uploaded %1 crash log(s)").arg(count));
}

}  // namespace vorlen
