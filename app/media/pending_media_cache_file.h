#pragma once
// The pending media of one spectrum on disk: spectrum_<id>.json in the cache folder, and one data file
// <embedUuid>.bin per upload with bytes. Files are replaced whole (written beside, then renamed over), a
// data file only when it is missing or its bytes changed, and the data files a write drops go with it.
// Safe to call from a worker thread; writes and removals must not overlap each other.
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <optional>
#include <vector>

#include "media/media_fees.h"
#include "media/pending_media_upload.h"

namespace vorlen::media {

inline constexpr int kPendingMediaSchemaVersion = 1;

struct RestoredPendingMedia {
  std::vector<PendingMediaUpload> uploads;
  ProblemIdMapping mapping;
};

// An upload a damaged cache file still names: its key, and the file name and local path it gave when
// they survived.
struct NamedPendingUpload {
  QString embedUuid;
  std::optional<QString> fileName;
  std::optional<QString> localPath;
};

// A cache file that is there but reads as nothing (cut short, no JSON, the wrong shape or a value of the
// wrong kind): the uploads its text still names.
struct DamagedPendingList {
  std::vector<NamedPendingUpload> named;
};

// The upload of a cache file's object; none when the entry is to be skipped (missing or unknown names, an
// embedUuid that is no UUID, a data file name other than <embedUuid>.bin). Throws FormatError for a value of
// the wrong kind, which makes the whole file restore nothing.
std::optional<PendingMediaUpload> pendingMediaUploadFromJson(const Json& object, const QString& directory,
                                                             qint64 spectrumId);

class PendingMediaCacheFile {
 public:
  // The folder is created on the first write.
  explicit PendingMediaCacheFile(QString directory);

  const QString& directory() const { return directory_; }
  QString filePathOf(qint64 spectrumId) const;

  // Throws on a failed write; the previous file then stays.
  void write(const ProblemIdMapping& mapping, qint64 spectrumId,
             const std::vector<PendingMediaUpload>& uploads);
  // None for a missing, unreadable, foreign (other schema version or spectrum) or empty file. Interrupted
  // uploads come back recovered.
  std::optional<RestoredPendingMedia> read(qint64 spectrumId);
  // None for a missing, sound or foreign file, or one without uploads.
  std::optional<DamagedPendingList> readDamaged(qint64 spectrumId);
  // The data files in the folder, by the embed key they hold.
  QStringList dataFileKeys() const;
  // The bytes of the embed's data file; none when it is missing or too big.
  std::optional<QByteArray> dataFileBytes(const QString& embedUuid) const;
  // Deletes the spectrum's file and the data files it lists; never fails.
  void remove(qint64 spectrumId);

 private:
  bool dataFileIsCurrent(const QString& name, const QByteArray& bytes);
  void forgetDataFile(const QString& name);

  QString directory_;
  QMutex mutex_;
  // Data file name → the bytes it holds, as this object last wrote or read them.
  QHash<QString, QByteArray> known_;
};

// The default folder: pending_media_cache in the app data folder.
QString defaultPendingMediaCacheDirectory();

}  // namespace vorlen::media
