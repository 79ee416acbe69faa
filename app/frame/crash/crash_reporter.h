#pragma once
// Records each uncaught error of a run as a small JSON file and sends the files of earlier runs to the
// server in one batch at the next start, deleting them once the server took them.
#include <qcoro/qcorotask.h>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "frame/config/app_config.h"
#include "records.h"
#include "runtime/json.h"

namespace vorlen {

// What a crash file says about the device and the program.
struct CrashDeviceInfo {
  QString osVersion;
  QString deviceModel;
  QString appVersion;
  // This machine, this build.
  static CrashDeviceInfo current();
};

// The application's version text: the package version up to its first "+", trimmed; "0.0.0" when empty.
QString readAppVersion();

// Cuts a text to at most `limit` UTF-16 units, marking the cut with "... [truncated]".
QString truncateForCrashLog(const QString& text, qsizetype limit);

class CrashReporter {
 public:
  static constexpr qsizetype kMaxErrorMessage = 2000;
  static constexpr qsizetype kMaxStackTrace = 8000;
  static constexpr int kMaxFilesPerUpload = 50;

  // Sends one batch; throws when the server does not take it.
  using UploadBatch = std::function<QCoro::Task<void>(std::vector<CrashLog>)>;
  // Whether the stored accepted agreement version equals the given one exactly.
  using IsAcceptedAgreementVersion = std::function<QCoro::Task<bool>(QString)>;

  // supportDirectory: the application support folder; empty when the platform has none.
  CrashReporter(std::function<QString()> supportDirectory, CrashDeviceInfo device);

  // The process's reporter, over the platform's application support folder.
  static CrashReporter& instance();

  // Starts the write at once and returns; never fails (a failed write ends in one log line).
  void recordError(const QString& error, const std::optional<QString>& stackTrace);
  // Writes one crash file, replacing a file of the same name.
  QCoro::Task<void> writeCrashLog(QString error, std::optional<QString> stackTrace);
  // <support>/crash_reports, created when missing; throws when there is no support folder.
  QString crashReportsDirectory();

  // The upload of one launch; throws only when the crash folder cannot be found or listed.
  QCoro::Task<void> uploadPending(AppConfig config, IsAcceptedAgreementVersion isAccepted,
                                  UploadBatch upload);

  // True while recorded writes are still being waited for.
  bool draining() const { return draining_; }

 private:
  QCoro::Task<void> drainPending();
  QString newCrashFilePath(const QString& directory);
  static CrashLog entryFromFile(const Json& object);

  std::function<QString()> supportDirectory_;
  CrashDeviceInfo device_;
  std::deque<QCoro::Task<void>> pending_;
  bool draining_ = false;
};

}  // namespace vorlen
