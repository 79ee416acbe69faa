#include "media/views/media_file_pickers.h"

#include <qcoro/qcorofuture.h>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include "frame/helpers/app_log.h"
#include "frame/views/file_dialogs.h"
#include "media/media_fees.h"
#include "media/picked_image_check.h"

namespace vorlen::media {

namespace {

const QString kMediaPickerLog = QStringLiteral("⚠️ FilePicker error: ");
const QString kImagePickerLog = QStringLiteral("⚠️ ImagePicker error: ");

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
  auto choosing = views::chooseFile(parent, {.objectName = objectName,
                                             .title = title,
                                             .acceptMode = QFileDialog::AcceptOpen,
                                             .fileMode = QFileDialog::ExistingFile,
                                             .nameFilters = nameFilters});
  co_return co_await std::move(choosing);
}

QStringList mediaFileNameFilters(bool isVideo) {
  if (isVideo)
    return {QStringLiteral("视频 (*.mp4 *.mov *.m4v *.webm *.mkv *.avi)"), QStringLiteral("所有文件 (*)")};
  return {QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"), QStringLiteral("所有文件 (*)")};
}

PickedMediaResult readPickedFile(const QString& path, bool isVideo) {
  const QString fileName = path.section(u'/', -1);
  const QFileInfo info(path);
  if (info.isDir()) return PickedMediaResult::failed(QStringLiteral("所选的是文件夹，不是文件：") + fileName);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return PickedMediaResult::failed(QStringLiteral("无法读取文件：") + fileName + QStringLiteral("（") +
                                     file.errorString() + QStringLiteral("）"));
  }
  // No version of a file past the upload limit could go up: it is refused by its size, unread.
  if (file.size() > kMediaUploadLimitBytes) return PickedMediaResult::tooLarge(file.size());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    return PickedMediaResult::failed(QStringLiteral("无法读取文件：") + fileName + QStringLiteral("（") +
                                     file.errorString() + QStringLiteral("）"));
  }
  // Only a picture goes on as one: an empty, cut-short or foreign file would be uploaded and shown broken.
  if (!isVideo && !readsAsImage(bytes))
    return PickedMediaResult::failed(QStringLiteral("无法识别的图片文件：") + fileName);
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
