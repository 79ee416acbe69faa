#pragma once
// Turning the images a converted Word document carries inline (data: addresses) into pending uploads,
// and the embed ids a field's document refers to. Pure work on values, safe off the UI thread.
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "media/pending_media_upload.h"
#include "records.h"
#include "richtext/delta.h"
#include "richtext/docx_image_gate.h"

namespace vorlen::docx_import {

struct DocxMaterializedImport {
  QString deltaJson;
  std::vector<media::PendingMediaUpload> uploads;
  // One per upload, in the same order.
  std::vector<CosIndex> records;
};

// Each materialisable data image, top-level inserts first and then table image runs, becomes a pending
// upload "docx-import-<n>.<ext>" and its embed; any other data image becomes "[图片无法导入]". A Delta
// given wrapped as {"ops": [...]} is answered wrapped; one that changed ends with a line break. Text
// that is no Delta, or one without data images, comes back unchanged. Images of more than `byteLimit`
// decoded bytes are not taken over.
DocxMaterializedImport materializeDocImportImages(const QString& deltaJson, DeltaType deltaType,
                                                  const Uuid& nodeId, const std::optional<Uuid>& contentId,
                                                  const std::optional<QString>& contentTempId,
                                                  qint64 spectrumId,
                                                  qint64 byteLimit = richtext::kDocxImportImageByteLimit);

// The file extension of an image media type, compared in lower case (".img" for types it does not know).
QString importImageExtension(const QString& mediaType);

// The uuids the document's custom embeds are keyed by (a custom text that is a uuid, or the uuid keys
// of its map) and the embed uuids of its tables' image runs.
QSet<QString> collectCustomEmbedIds(const richtext::Delta& document);

}  // namespace vorlen::docx_import
