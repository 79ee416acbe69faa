#pragma once
// One Word import into a field: pick a .docx, have the server convert it in a dry run, show its verdict
// and, on confirmation, write the result into the field.
//
//   bool written = co_await pickAndImportDocx(screen, target, container);
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "client/api_client.h"
#include "frame/state/state.h"
#include "records.h"
#include "richtext/docx_import/docx_import_target.h"

namespace vorlen::docx_import {

// One .docx over the screen; none when cancelled. Throws DocxImportException "无法读取 docx 文件内容"
// when the file cannot be read or holds no bytes. An empty name becomes "import.docx".
QCoro::Task<std::optional<DocxImportFile>> pickDocxForImport(QWidget* screen);

// The request as sent: a dry run without the oracle comparison, the bytes in standard Base64.
DocImportPreviewRequest previewRequestFor(const QByteArray& bytes, const QString& fileName);

class DocxImportService {
 public:
  explicit DocxImportService(ApiClient& client) : client_(&client) {}

  // None when the pick was cancelled. The picker's and the call's failures reach the caller.
  QCoro::Task<std::optional<DocImportPreviewResponse>> pickAndPreview(QWidget* screen);
  // docImport.previewImport; the Base64 text and the answer's records are built off the UI thread.
  QCoro::Task<DocImportPreviewResponse> previewBytes(QByteArray bytes, QString fileName);

 private:
  QPointer<ApiClient> client_;
};

class DocxImportFlow {
 public:
  explicit DocxImportFlow(DocxImportService service) : service_(std::move(service)) {}

  // True when the field was written. Dialogs show only while the screen lives; once it is gone the run
  // ends silently with false.
  QCoro::Task<bool> run(QWidget* screen, DocxImportTarget target);

 private:
  DocxImportService service_;
};

// The flow over the application's server client.
QCoro::Task<bool> pickAndImportDocx(QWidget* screen, DocxImportTarget target,
                                    state::StateContainer& container);

}  // namespace vorlen::docx_import
