/*
 * Asks for a target path through a replaceable dialog, then writes the bytes on a pool thread
 * while the caller awaits the outcome. saveJsonWithDialog() drives both steps: a cancelled dialog
 * ends it without a path, and a failure in either step leaves as an AdminStateError. The dialog in
 * use sits in one static slot, filled on first need.
 */
#include "admin/json_save_dialog.h"

#include <qcoro/qcorofuture.h>
#include <QSaveFile>
#include <QtConcurrent>

#include "admin/admin_error_text.h"
#include "admin/spectrum_export_files.h"
#include "frame/views/file_dialogs.h"

namespace vorlen::admin {

namespace {

class PlatformSaveDialog : public JsonSaveDialog {
 public:
  QCoro::Task<QString> pickPath(QWidget* context, QString title, QString suggestedName) override {
    auto choosing = views::chooseFile(context, {.objectName = QStringLiteral("json-save-dialog"),
                                                .title = title,
                                                .acceptMode = QFileDialog::AcceptSave,
                                                .fileMode = QFileDialog::AnyFile,
                                                .nameFilters = {QStringLiteral("JSON (*.json)")},
                                                .selectedFile = suggestedName,
                                                .startIn = views::SaveFolder::documents});
    const std::optional<QString> chosen = co_await std::move(choosing);
    // A cancel becomes the empty string that saveJsonWithDialog() tests for.
    co_return chosen.value_or(QString());
  }
};

std::shared_ptr<JsonSaveDialog>& currentDialog() {
  static std::shared_ptr<JsonSaveDialog> dialog;
  return dialog;
}

// Empty on success, else the failure's text.
QString writeWhole(const QString& path, const QByteArray& content) {
  // QSaveFile writes to a temporary file until commit(), so an early return leaves an existing
  // target as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (file.write(content) != content.size()) return file.errorString();
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace

std::shared_ptr<JsonSaveDialog> jsonSaveDialog() {
  if (!currentDialog()) currentDialog() = std::make_shared<PlatformSaveDialog>();
  return currentDialog();
}

// Setting null brings the platform's dialog back, since jsonSaveDialog() then makes a new one.
void setJsonSaveDialog(std::shared_ptr<JsonSaveDialog> dialog) {
  currentDialog() = std::move(dialog);
}

QCoro::Task<std::optional<QString>> saveJsonWithDialog(QWidget* context, QByteArray content,
                                                       QString suggestedName) {
  // Holding a share keeps the dialog alive through the wait, even if another one is set meanwhile.
  const std::shared_ptr<JsonSaveDialog> dialog = jsonSaveDialog();
  QString path;
  try {
    auto picking = dialog->pickPath(context, QStringLiteral("保存 JSON"), ensureJsonExtension(suggestedName));
    path = co_await std::move(picking);
  } catch (...) {
    throw AdminStateError(QStringLiteral("打开保存对话框失败: ") + failureText(std::current_exception()));
  }
  if (path.isEmpty()) co_return std::nullopt;
  path = ensureJsonExtension(path);
  // The task gets its own copies of path and content.
  QFuture<QString> writing = QtConcurrent::run(writeWhole, path, content);
  const QString failure = co_await writing;
  if (!failure.isEmpty()) throw AdminStateError(QStringLiteral("写入文件失败: ") + failure);
  co_return path;
}

}  // namespace vorlen::admin
