#pragma once
// What the platform offers image operations: copying image bytes to the clipboard and saving them where
// the user chooses. This platform has no photo gallery. Tests set a fake.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <memory>

class QWidget;

namespace vorlen::richtext::media_embeds {

class MediaImageBridge {
 public:
  virtual ~MediaImageBridge() = default;
  virtual bool canCopyImages() const = 0;
  // Throws with a readable text when the bytes cannot go to the clipboard.
  virtual QCoro::Task<void> copyImage(QByteArray bytes) = 0;
  virtual bool canSaveImages() const = 0;
  virtual bool canSaveToGallery() const { return false; }
  // Asks where to save base.extension and writes the bytes there only; false when the user declined.
  // Throws with a readable text when writing fails.
  virtual QCoro::Task<bool> saveImage(QWidget* context, QByteArray bytes, QString baseName,
                                      QString extension) = 0;
  virtual QCoro::Task<void> saveToGallery(QByteArray bytes, QString baseName, QString extension);
};

// The process's bridge: the system clipboard and a save dialog unless a test set another.
MediaImageBridge& mediaImageBridge();
// Null restores the system bridge.
void setMediaImageBridge(std::shared_ptr<MediaImageBridge> bridge);

}  // namespace vorlen::richtext::media_embeds
