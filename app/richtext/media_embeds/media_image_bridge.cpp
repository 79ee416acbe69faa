/*
 * Puts images on the system clipboard and writes them to a chosen file, behind one bridge shared
 * by the process. Failures travel as exceptions inside the returned tasks, so callers meet them
 * when they await.
 */
#include "richtext/media_embeds/media_image_bridge.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSaveFile>
#include <stdexcept>

#include "frame/views/file_dialogs.h"
#include "richtext/editors/views/embed_image_source.h"

namespace vorlen::richtext::media_embeds {

namespace {

class SystemMediaImageBridge : public MediaImageBridge {
 public:
  bool canCopyImages() const override { return QGuiApplication::clipboard() != nullptr; }

  QCoro::Task<void> copyImage(QByteArray bytes) override {
    const QImage image = editors::decodeEmbedImage(bytes);
    // Checked before the clipboard is touched, so undecodable bytes leave its content as it was.
    if (image.isNull()) throw std::runtime_error("图片无法解码");
    QGuiApplication::clipboard()->setImage(image);
    co_return;
  }

  bool canSaveImages() const override { return true; }

  QCoro::Task<bool> saveImage(QWidget* context, QByteArray bytes, QString baseName,
                              QString extension) override {
    // With the window: the tapped image's view is drawn anew when its address is renewed.
    auto choosing = views::chooseFile(context, {.objectName = QStringLiteral("image-save-dialog"),
                                                .acceptMode = QFileDialog::AcceptSave,
                                                .fileMode = QFileDialog::AnyFile,
                                                .selectedFile = baseName + QLatin1Char('.') + extension,
                                                .startIn = views::SaveFolder::pictures,
                                                .withWindow = true});
    const std::optional<QString> chosen = co_await std::move(choosing);
    // A dismissed dialog is an answer, not an error: it returns false, while a failed write
    // throws.
    if (!chosen) co_return false;
    const QString path = *chosen;
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      throw std::runtime_error(file.errorString().toStdString());
    co_return true;
  }
};

std::shared_ptr<MediaImageBridge>& installed() {
  static std::shared_ptr<MediaImageBridge> bridge;
  return bridge;
}

}  // namespace

// The co_return after the throw makes this a coroutine; without it the exception would leave the
// call itself instead of the awaited task.
QCoro::Task<void> MediaImageBridge::saveToGallery(QByteArray, QString, QString) {
  throw std::runtime_error("没有相册");
  co_return;
}

MediaImageBridge& mediaImageBridge() {
  // Setting a null bridge empties the pointer, so the next call creates a new system bridge.
  if (!installed()) installed() = std::make_shared<SystemMediaImageBridge>();
  return *installed();
}

void setMediaImageBridge(std::shared_ptr<MediaImageBridge> bridge) {
  installed() = std::move(bridge);
}

}  // namespace vorlen::richtext::media_embeds
