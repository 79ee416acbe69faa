/*
 * Replaces a field's document with an imported one and keeps the field's pending media in step
 * with it. syncPendingMediaWithDocument materialises the images on a worker thread, waits, and
 * passes the result to writeMaterializedImport, which parses the Delta, hands the uploads over,
 * swaps the document and then drops the uploads that only the old document used. A failure up to
 * the swap is undone through takeBack. The old uploads go last because nothing here could restore
 * them.
 */
#include "richtext/docx_import/docx_import_write.h"

#include <qcoro/qcorofuture.h>
#include <QtConcurrent>
#include <stdexcept>

#include "richtext/delta_json.h"
#include "richtext/json_util.h"
#include "runtime/errors.h"

namespace vorlen::docx_import {

namespace {

richtext::Delta documentOf(const QString& deltaJson) {
  const std::optional<Json> decoded = richtext::decodeJson(deltaJson);
  if (!decoded) throw FormatError(QStringLiteral("deltaJson 不是有效的 JSON"));
  const std::optional<richtext::Delta> document =
      richtext::Delta::fromJson(richtext::docImportDeltaOps(*decoded));
  if (!document) throw FormatError(QStringLiteral("deltaJson 不是只含插入的 Delta"));
  return *document;
}

// Takes back the handed-over uploads, newest first.
void takeBack(const std::vector<QString>& embedUuids, const EditorMediaTarget& media) {
  QSet<QString> removed;
  for (auto it = embedUuids.rbegin(); it != embedUuids.rend(); ++it) {
    if (media.draftMedia) {
      if (media.draftMedia->forget) media.draftMedia->forget(*it);
    } else if (media.removePendingUpload) {
      media.removePendingUpload(*it);
    }
    removed.insert(*it);
  }
  if (!media.draftMedia && media.onRemovedUploads && !removed.isEmpty()) media.onRemovedUploads(removed);
}

}  // namespace

void writeMaterializedImport(richtext::editor::RichTextController& controller,
                             const DocxMaterializedImport& import, const EditorMediaTarget& media) {
  if (controller.isDisposed() || controller.isReadOnly()) throw std::runtime_error("字段已关闭或只读");
  // Taken before the swap, because afterwards the controller no longer knows which embeds it held.
  const QSet<QString> old = collectCustomEmbedIds(controller.document());
  // Parsed before the first hand-over, so a malformed Delta throws with nothing to take back.
  richtext::Delta document = documentOf(import.deltaJson);

  std::vector<QString> handedOver;
  try {
    for (size_t i = 0; i < import.uploads.size(); ++i) {
      const media::PendingMediaUpload& upload = import.uploads[i];
      // at() throws when there are fewer records than uploads; inside the try, that takes the
      // earlier uploads back as well.
      const CosIndex& record = import.records.at(i);
      if (media.draftMedia) {
        media.draftMedia->add(upload, record);
        handedOver.push_back(upload.embedUuid);
      } else {
        media.registerUpload(upload);
        // Noted before addRecords runs, so that an upload whose record cannot be added is still
        // taken back.
        handedOver.push_back(upload.embedUuid);
        media.addRecords({record});
      }
    }
    if (!controller.setDocument(document, richtext::editor::TextSelection::collapsed(0)))
      throw std::runtime_error("无法替换字段内容");
  } catch (...) {
    takeBack(handedOver, media);
    throw;
  }
  // The position before the closing newline: a length of 12 puts the caret at 11.
  controller.updateSelection(richtext::editor::TextSelection::collapsed(controller.length() - 1));

  // An upload the new document still refers to stays.
  const QSet<QString> removed = old - collectCustomEmbedIds(document);
  if (removed.isEmpty()) return;
  if (media.removePendingUpload) {
    for (const QString& id : removed) media.removePendingUpload(id);
  }
  if (media.onRemovedUploads) media.onRemovedUploads(removed);
}

QCoro::Task<void> syncPendingMediaWithDocument(
    std::shared_ptr<richtext::editor::RichTextController> controller, QString deltaJson,
    EditorMediaTarget media) {
  QFuture<DocxMaterializedImport> materializing =
      QtConcurrent::run([deltaJson = std::move(deltaJson), media] {
        return materializeDocImportImages(deltaJson, media.deltaType, media.nodeId, media.contentId,
                                          media.contentTempId, media.spectrumId);
      });
  const DocxMaterializedImport import = co_await std::move(materializing);
  // The field may have been closed during the wait: the shared pointer keeps the controller alive,
  // and a disposed one makes this call throw.
  writeMaterializedImport(*controller, import, media);
}

}  // namespace vorlen::docx_import
