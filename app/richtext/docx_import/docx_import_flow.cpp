#include "richtext/docx_import/docx_import_flow.h"

#include <qcoro/qcorofuture.h>
#include <QFile>
#include <QtConcurrent>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/helpers/app_log.h"
#include "media/views/media_file_pickers.h"
#include "richtext/docx_import/docx_import_dialogs.h"
#include "richtext/docx_import/docx_import_style.h"
#include "richtext/docx_import/docx_import_write.h"

namespace vorlen::docx_import {

namespace {

QString unreadable() {
  return QString::fromUtf8(style::kUnreadableFile);
}

std::optional<QByteArray> readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// What a failure says after "导入预览失败：" or "写入…失败：".
QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ClientError& e) {
    return e.toString();
  } catch (...) {
    return errorText(error);
  }
}

}  // namespace

QCoro::Task<std::optional<DocxImportFile>> pickDocxForImport(QWidget* screen) {
  auto picking = media::pickExistingFilePath(screen, QString::fromUtf8(style::kPickerTitle),
                                             {QString::fromUtf8(style::kPickerFilter)},
                                             QStringLiteral("docx-file-dialog"));
  const std::optional<QString> path = co_await std::move(picking);
  if (!path) co_return std::nullopt;
  QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(readFile, *path);
  const std::optional<QByteArray> bytes = co_await std::move(reading);
  if (!bytes || bytes->isEmpty()) throw DocxImportException(unreadable());
  QString name = path->section(u'/', -1);
  if (name.isEmpty()) name = QString::fromUtf8(style::kDefaultFileName);
  co_return DocxImportFile{*bytes, name};
}

DocImportPreviewRequest previewRequestFor(const QByteArray& bytes, const QString& fileName) {
  DocImportPreviewRequest request;
  request.dryRun = true;
  request.runOracleCompare = false;
  request.docxBytesBase64 = QString::fromLatin1(bytes.toBase64());
  request.fileName = fileName.isEmpty() ? QString::fromUtf8(style::kDefaultFileName) : fileName;
  return request;
}

QCoro::Task<std::optional<DocImportPreviewResponse>> DocxImportService::pickAndPreview(QWidget* screen) {
  auto picking = pickDocxForImport(screen);
  std::optional<DocxImportFile> file = co_await std::move(picking);
  if (!file) co_return std::nullopt;
  auto previewing = previewBytes(std::move(file->bytes), std::move(file->name));
  co_return co_await std::move(previewing);
}

QCoro::Task<DocImportPreviewResponse> DocxImportService::previewBytes(QByteArray bytes, QString fileName) {
  // A large document's Base64 text, and a large answer's records, take a while: both off the UI thread.
  QFuture<Json> building = QtConcurrent::run([bytes = std::move(bytes), fileName = std::move(fileName)] {
    Json args = Json::object();
    appendMember(args, "request", wireValueOf(previewRequestFor(bytes, fileName)));
    return args;
  });
  Json args = co_await std::move(building);
  if (!client_) throw std::runtime_error("The server client is gone");
  const auto& method = client_->endpoints().docImport.previewImport;
  auto calling = client_->callForBody(method.endpoint().endpointName(), method.name(), std::move(args),
                                      method.endpoint().authenticated(), kDocImportAnswerBytes);
  const QByteArray body = co_await std::move(calling);
  using Decoded = std::pair<std::optional<DocImportPreviewResponse>, std::exception_ptr>;
  QFuture<Decoded> decoding = QtConcurrent::run([body]() -> Decoded {
    try {
      return {Protocol::deserializeText<DocImportPreviewResponse>(body), nullptr};
    } catch (...) {
      return {std::nullopt, std::current_exception()};
    }
  });
  Decoded decoded = co_await std::move(decoding);
  if (decoded.second) std::rethrow_exception(decoded.second);
  co_return std::move(*decoded.first);
}

QCoro::Task<bool> DocxImportFlow::run(QWidget* screenWidget, DocxImportTarget target) {
  const QPointer<QWidget> screen(screenWidget);
  std::optional<DocImportPreviewResponse> response;
  std::optional<QString> blocked;
  try {
    auto previewing = service_.pickAndPreview(screen);
    response = co_await std::move(previewing);
  } catch (const DocxImportException&) {
    blocked = unreadable();
  } catch (...) {
    blocked = QString::fromUtf8(style::kPreviewFailedPrefix) + failureText(std::current_exception());
  }
  if (blocked) {
    if (screen) co_await showDocImportBlockedDialog(screen, *blocked);
    co_return false;
  }
  if (!response || !screen) co_return false;

  const DocImportPreviewStatus status = response->status;
  if (status != DocImportPreviewStatus::success && status != DocImportPreviewStatus::needsReview) {
    co_await showDocImportPreviewDialog(false, screen, *response);
    co_return false;
  }
  const QString deltaJson = response->deltaJson.value_or(QString());
  if (deltaJson.isEmpty()) {
    co_await showDocImportBlockedDialog(screen, QString::fromUtf8(style::kMissingDelta));
    co_return false;
  }
  const bool confirmed = co_await showDocImportPreviewDialog(true, screen, *response);
  if (!confirmed || !screen) co_return false;

  std::optional<QString> writeFailure;
  try {
    auto writing = syncPendingMediaWithDocument(target.controller, deltaJson, target.media);
    co_await std::move(writing);
  } catch (...) {
    writeFailure = QString::fromUtf8(style::kWriteFailedPrefix) + target.fieldLabel +
                   QString::fromUtf8(style::kWriteFailedInfix) + failureText(std::current_exception());
  }
  if (writeFailure) {
    if (screen) co_await showDocImportBlockedDialog(screen, *writeFailure);
    co_return false;
  }
  if (target.onImported) target.onImported();
  co_return true;
}

QCoro::Task<bool> pickAndImportDocx(QWidget* screen, DocxImportTarget target,
                                    state::StateContainer& container) {
  DocxImportFlow flow(DocxImportService(container.read(app_state::serverAccessProvider).requireClient()));
  auto running = flow.run(screen, std::move(target));
  co_return co_await std::move(running);
}

}  // namespace vorlen::docx_import
