#pragma once
// The disk cache of network images: one file per cache key in a folder, indexed in SQLite (key, file,
// size, last use); past the size limit the least recently used entries go. The index is opened on first
// use (a start shows its first page without SQLite) and lives on the thread that used it first; files are
// written elsewhere and handed in by path. A folder whose index cannot be opened caches nothing.
#include <QString>
#include <optional>

namespace vorlen::media {

inline constexpr qint64 kImageDiskCacheLimitBytes = qint64(200) << 20;

class ImageDiskCache {
 public:
  ImageDiskCache(QString directory, qint64 limitBytes = kImageDiskCacheLimitBytes);
  ~ImageDiskCache();
  ImageDiskCache(const ImageDiskCache&) = delete;
  ImageDiskCache& operator=(const ImageDiskCache&) = delete;

  bool isUsable() const { return ready(); }
  // Where the bytes of a key are to be written (nothing is recorded yet).
  QString filePathFor(const QString& key) const;
  // The file of a cached key, counted as its latest use; none when absent or its file is gone.
  std::optional<QString> lookup(const QString& key);
  // Records the file written for the key, then drops least recently used entries beyond the limit.
  void recordStored(const QString& key, qint64 size);
  void remove(const QString& key);
  qint64 totalBytes() const;

 private:
  void evictBeyondLimit();
  // Opens the index once; whether it is usable.
  bool ready() const;

  QString directory_;
  qint64 limit_;
  QString connection_;
  mutable bool opened_ = false;
  mutable bool usable_ = false;
  mutable qint64 nextUse_ = 1;
};

}  // namespace vorlen::media
