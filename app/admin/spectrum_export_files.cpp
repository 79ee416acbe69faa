/*
 * Builds the batch export document from a batch answer and works out the names it may be saved
 * under. The payload of each successful item is parsed and kept whole under its export entry,
 * while the problem contents found inside are also gathered into one list without repeated ids.
 * Small builders turn options, meta and failures into objects that carry a __className__ member.
 * Nothing here writes to disk: callers get a Json value, its bytes or a name.
 */
#include "admin/spectrum_export_files.h"

#include <QRegularExpression>
#include <QSet>

#include "runtime/value_io.h"

namespace vorlen::admin {

namespace {

Json optionsObject(const AdminSpectrumExportOptions& options) {
  Json out = Json::object();
  appendMember(out, "__className__", Json("AdminSpectrumExportOptions"));
  appendMember(out, "includeProblemContents", Json(options.includeProblemContents));
  appendMember(out, "includeProductInfo", Json(options.includeProductInfo));
  appendMember(out, "includeAuthorInfo", Json(options.includeAuthorInfo));
  appendMember(out, "includeModeration", Json(options.includeModeration));
  // An unset root node leaves the member out altogether instead of writing null, so readers have
  // to test for its presence.
  if (options.rootNodeId) appendMember(out, "rootNodeId", Json(toStdString(options.rootNodeId->text())));
  return out;
}

Json metaObject(const AdminSpectrumExportMeta& meta) {
  Json ids = Json::array();
  for (const qint64 id : meta.requestedSpectrumIds) ids.push_back(id);
  Json out = Json::object();
  appendMember(out, "__className__", Json("AdminSpectrumExportMeta"));
  appendMember(out, "requestedBy", Json(toStdString(meta.requestedBy.text())));
  appendMember(out, "requestedSpectrumIds", ids);
  // Meta without options is written with default-constructed ones, so the options member is an
  // object in both cases.
  appendMember(out, "options", optionsObject(meta.options ? *meta.options : AdminSpectrumExportOptions{}));
  appendMember(out, "exportedAt", Json(toStdString(meta.exportedAt.toIsoUtc())));
  appendMember(out, "successCount", Json(meta.successCount));
  appendMember(out, "failureCount", Json(meta.failureCount));
  return out;
}

Json failureObject(const AdminSpectrumExportFailure& failure) {
  Json out = Json::object();
  appendMember(out, "__className__", Json("AdminSpectrumExportFailure"));
  appendMember(out, "spectrumId", Json(failure.spectrumId));
  appendMember(out, "reasonCode", Json(toStdString(failure.reasonCode)));
  appendMember(out, "message", Json(toStdString(failure.message)));
  return out;
}

// The id of a problem content as text: a number by its decimal form; none when absent or null.
std::optional<std::string> idText(const Json& content) {
  const auto id = content.find("id");
  if (id == content.end() || id->is_null()) return std::nullopt;
  // String ids come back without JSON quotes, so the id "7" and the number 7 both give 7 and count
  // as the same content.
  if (id->is_string()) return id->get<std::string>();
  if (id->is_number_integer()) return id->dump();
  return id->dump();
}

}  // namespace

// Items keep the answer's order, and for problem contents the first occurrence of an id wins. With
// ids 1 and 2 in one item and 2 and 3 in the next, the gathered list holds 1, 2, 3 and the count
// is 3.
Json buildSpectrumBatchExportFile(const AdminSpectrumExportBatchResponse& answer) {
  Json exports = Json::array();
  Json contents = Json::array();
  Json contentIds = Json::array();
  QSet<QString> seen;
  for (const AdminSpectrumExportItem& item : answer.items) {
    // Items skipped here leave no trace in exports; the failures list is filled from
    // answer.failures alone.
    if (!item.success || !item.jsonPayload || item.jsonPayload->isEmpty()) continue;
    Json data;
    try {
      data = parseJson(item.jsonPayload->toUtf8());
    } catch (...) {
      // Not JSON: kept as the text it is, contributing no problem contents.
      data = Json(toStdString(*item.jsonPayload));
    }
    if (data.is_object()) {
      const auto list = data.find("problemContents");
      if (list != data.end() && list->is_array()) {
        for (const Json& content : *list) {
          if (!content.is_object()) continue;
          const auto id = idText(content);
          // A content with no usable id, or one already gathered, is left out of the shared list
          // but still stands in its own item's data.
          if (!id || id->empty() || seen.contains(QString::fromStdString(*id))) continue;
          seen.insert(QString::fromStdString(*id));
          contents.push_back(content);
          contentIds.push_back(*id);
        }
      }
    }
    Json entry = Json::object();
    appendMember(entry, "spectrumId", Json(item.spectrumId));
    appendMember(entry, "fileName", Json(toStdString(item.fileName)));
    appendMember(entry, "exportedAt", Json(toStdString(isoInArrivalZone(item.exportedAt))));
    // The payload is moved only now, because the loop above reads its contents by reference.
    appendMember(entry, "data", std::move(data));
    exports.push_back(std::move(entry));
  }
  Json failures = Json::array();
  for (const AdminSpectrumExportFailure& failure : answer.failures)
    failures.push_back(failureObject(failure));
  Json file = Json::object();
  appendMember(file, "meta", metaObject(answer.meta ? *answer.meta : AdminSpectrumExportMeta{}));
  appendMember(file, "exports", std::move(exports));
  // Counted before the move below, which gives up the array.
  const qint64 count = qint64(contents.size());
  appendMember(file, "problemContents", std::move(contents));
  appendMember(file, "problemContentIds", std::move(contentIds));
  appendMember(file, "problemContentCount", Json(count));
  appendMember(file, "failures", std::move(failures));
  return file;
}

QByteArray encodeExportFile(const Json& file) {
  return dumpJson(file, 2);
}

QString spectrumBatchFileName(qsizetype requestedCount, const QDateTime& localTime) {
  return QStringLiteral("spectrum_batch_%1_%2_%3.json")
      .arg(requestedCount)
      .arg(localTime.date().toString(QStringLiteral("yyyyMMdd")),
           localTime.time().toString(QStringLiteral("HHmmss")));
}

QString ensureJsonExtension(const QString& name) {
  if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) return name;
  return name + QStringLiteral(".json");
}

QString bareExportFileName(const QString& serverName, qint64 spectrumId) {
  // The name is the server's, made of an author's title: it must not steer the dialog elsewhere.
  static const QRegularExpression kSeparators(QStringLiteral("[/\\\\]"));
  // A name that ends in a separator yields an empty last segment and so reaches the fallback name.
  QString name = serverName.split(kSeparators).last();
  // Invisible characters go before the dots are collapsed; one sitting between two dots would
  // otherwise hide the pair from the search.
  name.removeIf(
      [](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
  while (name.contains(QStringLiteral(".."))) name.replace(QStringLiteral(".."), QStringLiteral("."));
  name = name.trimmed();
  // A name of three dots shrinks to two, then to one, and ends up here.
  if (name.isEmpty() || name == QStringLiteral("."))
    return QStringLiteral("spectrum_%1.json").arg(spectrumId);
  return name;
}

QString isoInArrivalZone(const Timestamp& time) {
  if (time.isUtc()) return time.toIsoUtc();
  // The offset is the one in force at that instant, not today's, so daylight saving is respected.
  const qint64 offsetSeconds = time.toQDateTime().toLocalTime().offsetFromUtc();
  const QString shifted =
      Timestamp::fromMicroseconds(time.microsecondsSinceEpoch() + offsetSeconds * 1000000).toIsoUtc();
  // Shifting the instant makes the UTC formatter print local wall time: 01:00 UTC in a zone 28800
  // seconds ahead prints as 09:00. The trailing Z would then be untrue, so it is cut.
  return shifted.chopped(1);
}

}  // namespace vorlen::admin
