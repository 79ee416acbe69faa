#pragma once
// The files the export console writes: the batch file assembled from a batch answer (the exports with
// their documents and the problem contents gathered once), the file names, and the single file's name
// made safe to offer in the save dialog.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::admin {

Json buildSpectrumBatchExportFile(const AdminSpectrumExportBatchResponse& answer);

// The batch file's text: two spaces per level, UTF-8.
QByteArray encodeExportFile(const Json& file);

// "spectrum_batch_<count>_<yyyyMMdd>_<HHmmss>.json" at the given local time.
QString spectrumBatchFileName(qsizetype requestedCount, const QDateTime& localTime);

// The name with ".json" appended unless it ends in it already (any letter case).
QString ensureJsonExtension(const QString& name);

// The server's file name for one spectrum as a bare file name: its last path segment, without control
// characters, "..", "/" or "\"; "spectrum_<id>.json" when nothing is left.
QString bareExportFileName(const QString& serverName, qint64 spectrumId);

// An instant as ISO-8601 text in the zone it arrived in: with "Z" for UTC, without a zone for local time.
QString isoInArrivalZone(const Timestamp& time);

}  // namespace vorlen::admin
