#include "media/views/media_file_pickers.h"

#include <qcoro/qcorofuture.h>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QtConcurrent>
#include <coroutine>
#include <memory>

#include "frame/helpers/app_log.h"
#include "frame/views/popup_menu_theme.h"

namespace vorlen::media {

namespace {

const QString kMediaPickerLog = QStringLiteral("⚠️ FilePicker error: ");
const QString kImagePickerLog = QStringLiteral("⚠️ ImagePicker error: ");

// Waits for the file dialog to finish, also when it is deleted with its parent (then as rejected), and
// gives the chosen files.
struct DialogFinished {
  QPointer<QFileDialog> dialog;
  std::shared_ptr<QStringList> result = std::make_shared<QStringList>();

  bool await_ready() const { return !dialog; }
  void await_suspend(std::coroutine_handle<> waiting) {
    auto slot = result;
    auto resumed = std::make_shared<bool>(false);
    auto resume = [waiting, resumed] {
      if (*resumed) return;
      *resumed = true;
      QMetaObject::invokeMethod(
          qApp, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    };
    QFileDialog* source = dialog.data();
    QObject::connect(source, &QDialog::finished, source, [source, slot, resume](int code) {
      if (code == QDialog::Accepted) *slot = source->selectedFiles();
      source->deleteLater();
      resume();
    });
    QObject::connect(dialog, &QObject::destroyed, qApp, resume);
  }
  QStringList await_resume() const { return *result; }
};

QCoro::Task<PickedMediaResult> pickWith(QWidget* parent, bool isVideo, QString logPrefix) {
  auto picking =
      pickExistingFilePath(parent, isVideo ? QStringLiteral("选择视频") : QStringLiteral("选择图片"),
                           mediaFileNameFilters(isVideo), QStringLiteral("media-file-dialog"));
  const std::optional<QString> picked = co_await std::move(picking);
  if (!picked) co_return PickedMediaResult::cancelled();
  const QString path = *picked;
  QFuture<PickedMediaResult> reading = QtConcurrent::run(readPickedFile, path, isVideo);
  PickedMediaResult read = co_await reading;
  if (read.kind == PickedMediaResult::Kind::failed) appLog(logPrefix + read.error);
  co_return read;
}

}  // namespace

QCoro::Task<std::optional<QString>> pickExistingFilePath(QWidget* parent, QString title,
                                                         QStringList nameFilters, QString objectName) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(objectName);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setNameFilters(nameFilters);
  dialog->setWindowTitle(title);
  views::applyWindowTheme(dialog, parent);
  QPointer<QFileDialog> guard(dialog);
  dialog->open();
  // Named: GCC 12 destroys a braced awaiter inside the co_await twice (docs/architecture.md).
  DialogFinished finished{guard};
  const QStringList files = co_await finished;
  if (files.isEmpty()) co_return std::nullopt;
  co_return files.first();
}

QStringList mediaFileNameFilters(bool isVideo) {
  if (isVideo)
    return {QStringLiteral("视频 (*.mp4 *.mov *.m4v *.webm *.mkv *.avi)"), QStringLiteral("所有文件 (*)")};
  return {QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"), QStringLiteral("所有文件 (*)")};
}

PickedMediaResult readPickedFile(const QString& path, bool isVideo) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return PickedMediaResult::failed(file.errorString());
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    return PickedMediaResult::failed(file.errorString());
  }
  const QString fileName = path.section(u'/', -1);
  QString mime = sniffMediaMime(fileName, bytes, isVideo);
  return PickedMediaResult::picked({std::move(bytes), fileName, std::move(mime), path});
}

QCoro::Task<PickedMediaResult> pickMediaFile(QWidget* parent, bool isVideo) {
  return pickWith(parent, isVideo, kMediaPickerLog);
}

QCoro::Task<PickedMediaResult> pickImageFile(QWidget* parent) {
  return pickWith(parent, false, kImagePickerLog);
}

MediaPicker mediaFilePicker(QWidget* parent) {
  return [guard = QPointer<QWidget>(parent)](bool isVideo) -> QCoro::Task<PickedMediaResult> {
    if (!guard) co_return PickedMediaResult::cancelled();
    auto picking = pickMediaFile(guard, isVideo);
    co_return co_await std::move(picking);
  };
}

}  // namespace vorlen::media
