#include "richtext/docx_import/docx_import_images.h"

#include <QUuid>

#include "richtext/delta_json.h"
#include "richtext/docx_image_gate.h"
#include "richtext/embed_conversion.h"
#include "richtext/embed_forms.h"
#include "richtext/json_util.h"

namespace vorlen::docx_import {

namespace {

using richtext::DocxImportDataImageGateOutcome;

struct DataImage {
  QString mediaType;
  QByteArray bytes;
};

// The media type and bytes of an address the gate found materialisable.
DataImage decodeDataImage(const QString& source) {
  const qsizetype comma = source.indexOf(u',');
  const QStringView header = QStringView(source).mid(5, comma - 5);
  const QStringView content = QStringView(source).mid(comma + 1);
  const qsizetype lastParameter = header.lastIndexOf(u';');
  const bool base64 =
      lastParameter >= 0 && header.mid(lastParameter + 1).compare(u"base64", Qt::CaseInsensitive) == 0;
  DataImage image;
  image.mediaType = header.left(header.indexOf(u';')).trimmed().toString();
  if (base64) {
    QByteArray text = content.toLatin1();
    text.replace('-', '+').replace('_', '/');
    image.bytes = QByteArray::fromBase64(text);
  } else {
    image.bytes = QByteArray::fromPercentEncoding(content.toUtf8());
  }
  return image;
}

bool isMaterializable(const QString& source, qint64 byteLimit) {
  return richtext::docxDataImageGateOutcome(source, byteLimit) ==
         DocxImportDataImageGateOutcome::materializable;
}

class Materializer {
 public:
  Materializer(DeltaType deltaType, const Uuid& nodeId, const std::optional<Uuid>& contentId,
               const std::optional<QString>& contentTempId, qint64 spectrumId)
      : deltaType_(deltaType),
        nodeId_(nodeId),
        contentId_(contentId),
        contentTempId_(contentTempId),
        spectrumId_(spectrumId) {}

  // The new upload's embed uuid and media type.
  std::pair<QString, QString> take(const QString& source) {
    DataImage image = decodeDataImage(source);
    media::PendingMediaUpload upload;
    upload.embedUuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    upload.node = nodeId_;
    upload.spectrumId = spectrumId_;
    upload.problemContentTempId = contentTempId_;
    upload.problemContentId = contentId_;
    upload.deltaType = deltaType_;
    upload.kind = media::PendingMediaKind::image;
    upload.contentType = image.mediaType;
    upload.fileName = QStringLiteral("docx-import-%1%2")
                          .arg(result.uploads.size() + 1)
                          .arg(importImageExtension(image.mediaType));
    upload.bytes = std::move(image.bytes);
    upload.status = media::PendingMediaStatus::awaitingSync;
    CosIndex record;
    record.stringUuidKey = upload.embedUuid;
    record.contentType = QStringLiteral("image");
    result.records.push_back(std::move(record));
    std::pair<QString, QString> taken{upload.embedUuid, upload.contentType};
    result.uploads.push_back(std::move(upload));
    return taken;
  }

  DocxMaterializedImport result;

 private:
  DeltaType deltaType_;
  Uuid nodeId_;
  std::optional<Uuid> contentId_;
  std::optional<QString> contentTempId_;
  qint64 spectrumId_;
};

Json placeholderRun() {
  Json run = Json::object();
  run["type"] = "text";
  run["text"] = richtext::kUnimportableImageText;
  return run;
}

void collectFromMap(const Json& map, QSet<QString>& ids) {
  for (const auto& [key, value] : map.items()) {
    const QString trimmed = QString::fromStdString(key).trimmed();
    if (richtext::isUuidString(trimmed)) ids.insert(trimmed);
  }
}

}  // namespace

QString importImageExtension(const QString& mediaType) {
  const QString type = mediaType.toLower();
  if (type == u"image/png") return QStringLiteral(".png");
  if (type == u"image/jpeg" || type == u"image/jpg") return QStringLiteral(".jpg");
  if (type == u"image/gif") return QStringLiteral(".gif");
  if (type == u"image/webp") return QStringLiteral(".webp");
  if (type == u"image/bmp" || type == u"image/x-ms-bmp") return QStringLiteral(".bmp");
  return QStringLiteral(".img");
}

DocxMaterializedImport materializeDocImportImages(const QString& deltaJson, DeltaType deltaType,
                                                  const Uuid& nodeId, const std::optional<Uuid>& contentId,
                                                  const std::optional<QString>& contentTempId,
                                                  qint64 spectrumId, qint64 byteLimit) {
  DocxMaterializedImport unchanged{deltaJson, {}, {}};
  std::optional<Json> decoded = richtext::decodeJson(deltaJson);
  if (!decoded) return unchanged;
  const bool wrapped = decoded->is_object();
  Json ops;
  if (decoded->is_array()) {
    ops = std::move(*decoded);
  } else if (wrapped && decoded->contains("ops") && (*decoded)["ops"].is_array()) {
    ops = std::move((*decoded)["ops"]);
  } else {
    return unchanged;
  }

  Materializer materializer(deltaType, nodeId, contentId, contentTempId, spectrumId);
  bool replaced = false;
  for (Json& op : ops) {
    if (!op.is_object()) continue;
    const auto insert = op.find("insert");
    if (insert == op.end() || !insert->is_object()) continue;
    const std::string* image = richtext::stringMember(*insert, richtext::embed_key::kImage);
    if (!image || !image->starts_with("data:")) continue;
    const QString source = QString::fromStdString(*image);
    if (isMaterializable(source, byteLimit)) {
      const QString embedUuid = materializer.take(source).first;
      *insert = richtext::pendingMediaEmbed(embedUuid, media::PendingMediaKind::image);
    } else {
      *insert = richtext::kUnimportableImageText;
    }
    replaced = true;
  }

  replaced |=
      richtext::rewriteTableRuns(ops, [&materializer, byteLimit](const Json& run) -> std::optional<Json> {
        const std::optional<QString> source = richtext::dataUriOfImportImageBlock(run);
        if (!source) return std::nullopt;
        if (!isMaterializable(*source, byteLimit)) return placeholderRun();
        const auto [embedUuid, mediaType] = materializer.take(*source);
        Json image = Json::object();
        image["type"] = "image";
        image["embedUuid"] = toStdString(embedUuid);
        image["mimeType"] = toStdString(mediaType);
        for (const char* key : {"alt", "sourcePath"}) {
          if (const std::string* text = richtext::stringMember(run, key)) image[key] = *text;
        }
        return image;
      });

  if (!replaced) return unchanged;
  const auto endsWithLineBreak = [&ops] {
    if (ops.empty()) return false;
    const Json* insert = richtext::member(ops.back(), "insert");
    return insert && insert->is_string() && insert->get_ref<const std::string&>().ends_with('\n');
  };
  if (!endsWithLineBreak()) ops.push_back(Json{{"insert", "\n"}});
  DocxMaterializedImport result = std::move(materializer.result);
  result.deltaJson = richtext::compactJsonText(wrapped ? Json{{"ops", std::move(ops)}} : ops);
  return result;
}

QSet<QString> collectCustomEmbedIds(const richtext::Delta& document) {
  QSet<QString> ids;
  Json ops = document.toJson();
  for (const Json& op : ops) {
    const Json* insert = richtext::member(op, "insert");
    const Json* custom =
        insert && insert->is_object() ? richtext::member(*insert, richtext::embed_key::kCustom) : nullptr;
    if (!custom) continue;
    if (custom->is_object()) {
      collectFromMap(*custom, ids);
    } else if (custom->is_string()) {
      const QString text = QString::fromStdString(custom->get_ref<const std::string&>());
      if (const auto inner = richtext::decodeJson(text); inner && inner->is_object()) {
        collectFromMap(*inner, ids);
      } else if (richtext::isUuidString(text.trimmed())) {
        ids.insert(text.trimmed());
      }
    }
  }
  // Only reads: the transform never replaces a run.
  richtext::rewriteTableRuns(ops, [&ids](const Json& run) -> std::optional<Json> {
    const std::string* type = richtext::stringMember(run, "type");
    const std::string* embedUuid = richtext::stringMember(run, "embedUuid");
    if (type && *type == "image" && embedUuid) {
      const QString id = QString::fromStdString(*embedUuid);
      if (richtext::isUuidString(id)) ids.insert(id);
    }
    return std::nullopt;
  });
  return ids;
}

}  // namespace vorlen::docx_import
