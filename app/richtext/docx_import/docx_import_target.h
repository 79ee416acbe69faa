#pragma once
// What a Word import into one rich-text field works with: the field, where its media belong and how the
// editor takes new and dropped uploads, the picked file, and the failure of reading it.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/pending_media_upload.h"
#include "records.h"
#include "richtext/editor/rich_text_controller.h"

namespace vorlen::docx_import {

// A draft that keeps its media until it is saved (a flow segment's), in place of the register and
// add-records callbacks.
struct DraftMediaList {
  std::function<void(media::PendingMediaUpload, CosIndex)> add;
  std::function<void(const QString& embedUuid)> forget;
};

struct EditorMediaTarget {
  Uuid nodeId;
  qint64 spectrumId = 0;
  DeltaType deltaType = DeltaType::problemContent;
  std::optional<QString> contentTempId;
  std::optional<Uuid> contentId;
  std::function<void(const media::PendingMediaUpload&)> registerUpload;
  std::function<void(const std::vector<CosIndex>&)> addRecords;
  std::function<void(const QString& embedUuid)> removePendingUpload;
  // Given the ids whose uploads left the field (the editor drops their media records).
  std::function<void(const QSet<QString>&)> onRemovedUploads;
  std::optional<DraftMediaList> draftMedia;
};

struct DocxImportTarget {
  std::shared_ptr<richtext::editor::RichTextController> controller;
  EditorMediaTarget media;
  std::function<void()> onImported;
  // Named in the write-failure message: "题目内容", "环节正文" or a section field's own name.
  QString fieldLabel;
};

struct DocxImportFile {
  QByteArray bytes;
  QString name;
};

class DocxImportException : public std::exception {
 public:
  explicit DocxImportException(QString message) : message_(std::move(message)) {}
  const QString& message() const { return message_; }
  // "DocxImportException: " and the message.
  QString toString() const { return QStringLiteral("DocxImportException: ") + message_; }
  const char* what() const noexcept override { return "DocxImportException"; }

 private:
  QString message_;
};

}  // namespace vorlen::docx_import
