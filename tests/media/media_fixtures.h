/*
 * Builds pending uploads with fixed ids and reads or writes small files, so that tests can compare
 * stored entries exactly.
 */
#pragma once
// Pending uploads and cache files for the media tests.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "media/pending_media_upload.h"
#include "runtime/json.h"

namespace vorlen::test {

inline const Uuid kNodeA = Uuid::fromText(u"a1a1a1a1-0000-4000-8000-000000000001");
inline const Uuid kNodeB = Uuid::fromText(u"b2b2b2b2-0000-4000-8000-000000000002");
inline const Uuid kProblemA = Uuid::fromText(u"c3c3c3c3-0000-4000-8000-000000000003");

// A question image of spectrum 1 that waits for the sync.
inline media::PendingMediaUpload upload(const QString& embedUuid, QByteArray bytes = "png-bytes") {
  media::PendingMediaUpload u;
  u.embedUuid = embedUuid;
  u.node = kNodeA;
  u.spectrumId = 1;
  u.problemContentTempId = QStringLiteral("temp-1");
  u.deltaType = DeltaType::problemContent;
  u.kind = media::PendingMediaKind::image;
  u.contentType = QStringLiteral("image/png");
  u.fileName = QStringLiteral("a.png");
  // A null array leaves `bytes` unset, as for an upload that has just a file path; an empty but
  // non-null one is still stored.
  if (!bytes.isNull()) u.bytes = std::move(bytes);
  return u;
}

inline QString uuidText(int n) {
  // Pads to twelve decimal digits: 7 gives an id ending in 000000000007.
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline Json readJsonFile(const QString& path) {
  QFile file(path);
  // An unreadable file gives a default Json instead of stopping the test.
  if (!file.open(QIODevice::ReadOnly)) return Json();
  return parseJson(file.readAll());
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Ends the whole program, since later checks would mean nothing.
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
}

}  // namespace vorlen::test
