#pragma once
// Saving an export as a JSON file: the platform's save dialog behind an interface of our own (tests put a
// fake in its place), then the write off the UI thread, replacing the file whole once flushed.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QWidget>
#include <memory>
#include <optional>

namespace vorlen::admin {

class JsonSaveDialog {
 public:
  virtual ~JsonSaveDialog() = default;
  // The chosen path, empty when cancelled; throws when the dialog cannot be shown.
  virtual QCoro::Task<QString> pickPath(QWidget* context, QString title, QString suggestedName) = 0;
};

// The dialog the consoles use: the platform's file dialog unless one was set.
std::shared_ptr<JsonSaveDialog> jsonSaveDialog();
void setJsonSaveDialog(std::shared_ptr<JsonSaveDialog> dialog);

// Asks for the path (".json" ensured before and after) and writes the content there; none when
// cancelled. Throws AdminStateError "打开保存对话框失败: …" or "写入文件失败: …".
QCoro::Task<std::optional<QString>> saveJsonWithDialog(QWidget* context, QByteArray content,
                                                       QString suggestedName);

}  // namespace vorlen::admin
