/*
 * Keeps image files in a folder and their sizes and order of use in an SQLite table. A caller asks
 * filePathFor for a path, writes the file itself, then calls recordStored, which may evict older
 * entries. The methods that use the index go through ready first and do nothing, or answer empty,
 * when it cannot be used. Order of use is a counter, not a clock time.
 */
#include "media/image_disk_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include "frame/helpers/app_log.h"

namespace vorlen::media {

namespace {
QSqlQuery prepared(const QString& connection, const char* sql) {
  // The false keeps Qt from opening the connection here; ready has done that.
  QSqlQuery query(QSqlDatabase::database(connection, false));
  query.prepare(QString::fromLatin1(sql));
  return query;
}
}  // namespace

// The random suffix gives each cache its own connection name, since Qt would replace an existing
// connection of the same name.
ImageDiskCache::ImageDiskCache(QString directory, qint64 limitBytes)
    : directory_(std::move(directory)),
      limit_(limitBytes),
      connection_(QStringLiteral("image-cache-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

bool ImageDiskCache::ready() const {
  if (opened_) return usable_;
  // Set before the attempt, so a failed opening is not retried: later calls return the false
  // usable_.
  opened_ = true;
  if (!QDir().mkpath(directory_)) return false;
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  db.setDatabaseName(QDir(directory_).filePath(QStringLiteral("index.sqlite")));
  if (!db.open()) {
    appLog(QStringLiteral("[ImageCache] index unavailable: ") + db.lastError().text());
    return false;
  }
  QSqlQuery create(db);
  if (!create.exec(
          QStringLiteral("CREATE TABLE IF NOT EXISTS images (key TEXT PRIMARY KEY, file TEXT NOT NULL, "
                         "size INTEGER NOT NULL, used INTEGER NOT NULL)"))) {
    appLog(QStringLiteral("[ImageCache] index unavailable: ") + create.lastError().text());
    return false;
  }
  QSqlQuery last(db);
  if (last.exec(QStringLiteral("SELECT MAX(used) FROM images")) && last.next()) {
    // Continues above the highest stored mark, so uses in this session rank as newer than earlier
    // ones. A highest mark of 41 gives 42; an empty table gives NULL, read as 0, and so 1.
    nextUse_ = last.value(0).toLongLong() + 1;
  }
  usable_ = true;
  return true;
}

ImageDiskCache::~ImageDiskCache() {
  if (!opened_) return;
  {
    // The inner block destroys this handle before removeDatabase, which requires that no handle to
    // the connection remains.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isValid()) db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

QString ImageDiskCache::filePathFor(const QString& key) const {
  // Named by a digest of the key: no part of an address ever reaches a path.
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(directory_).filePath(QString::fromLatin1(digest) + QStringLiteral(".img"));
}

std::optional<QString> ImageDiskCache::lookup(const QString& key) {
  if (!ready()) return std::nullopt;
  QSqlQuery find = prepared(connection_, "SELECT file FROM images WHERE key = ?");
  find.addBindValue(key);
  if (!find.exec() || !find.next()) return std::nullopt;
  const QString path = QDir(directory_).filePath(find.value(0).toString());
  if (!QFile::exists(path)) {
    // Drops the row whose file has vanished, so its size no longer counts towards the total.
    remove(key);
    return std::nullopt;
  }
  QSqlQuery touch = prepared(connection_, "UPDATE images SET used = ? WHERE key = ?");
  touch.addBindValue(nextUse_++);
  touch.addBindValue(key);
  touch.exec();
  return path;
}

void ImageDiskCache::recordStored(const QString& key, qint64 size) {
  if (!ready()) return;
  // Replacing the row of a key stored again keeps its size from being counted twice.
  QSqlQuery insert =
      prepared(connection_, "INSERT OR REPLACE INTO images (key, file, size, used) VALUES (?, ?, ?, ?)");
  insert.addBindValue(key);
  insert.addBindValue(QFileInfo(filePathFor(key)).fileName());
  insert.addBindValue(size);
  insert.addBindValue(nextUse_++);
  if (!insert.exec()) {
    appLog(QStringLiteral("[ImageCache] index write failed: ") + insert.lastError().text());
    return;
  }
  // The new entry has the highest mark and is evicted last, but a file that alone exceeds the
  // limit goes too.
  evictBeyondLimit();
}

void ImageDiskCache::remove(const QString& key) {
  if (!ready()) return;
  QSqlQuery find = prepared(connection_, "SELECT file FROM images WHERE key = ?");
  find.addBindValue(key);
  if (find.exec() && find.next()) QFile::remove(QDir(directory_).filePath(find.value(0).toString()));
  QSqlQuery drop = prepared(connection_, "DELETE FROM images WHERE key = ?");
  drop.addBindValue(key);
  drop.exec();
}

qint64 ImageDiskCache::totalBytes() const {
  if (!ready()) return 0;
  // SUM over no rows is NULL; COALESCE makes it 0.
  QSqlQuery sum = prepared(connection_, "SELECT COALESCE(SUM(size), 0) FROM images");
  if (!sum.exec() || !sum.next()) return 0;
  return sum.value(0).toLongLong();
}

void ImageDiskCache::evictBeyondLimit() {
  qint64 total = totalBytes();
  if (total <= limit_) return;
  QSqlQuery oldest = prepared(connection_, "SELECT key, size FROM images ORDER BY used ASC");
  if (!oldest.exec()) return;
  QStringList keys;
  // With a limit of 200 and sizes 90, 80 and 60 from the oldest on, the total of 230 falls to 140
  // after the first key, and the loop stops.
  while (total > limit_ && oldest.next()) {
    keys << oldest.value(0).toString();
    total -= oldest.value(1).toLongLong();
  }
  // The keys are collected and the query is finished first, so no read of the table is open while
  // remove deletes from it.
  oldest.finish();
  for (const QString& key : keys) remove(key);
}

}  // namespace vorlen::media
