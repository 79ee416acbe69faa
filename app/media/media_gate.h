#pragma once
// The one gate a picked image or video passes before it becomes a pending upload: files over the upload
// limit are refused, large JPEG and PNG images are offered smaller versions, large videos get a notice
// with their fee, and any file that costs a fee is confirmed. The picker and the dialogs are given, so
// that the gate runs the same behind the editor's buttons and in tests.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "media/pending_media_upload.h"

class QWidget;

namespace vorlen::media {

struct PickedMediaFile {
  QByteArray bytes;
  QString fileName;
  QString contentType;
  QString path;
};

// What a platform pick gave: a file, nothing, no picker on this platform, a failure, or a file past the
// upload limit (its size, left unread).
struct PickedMediaResult {
  enum class Kind { picked, cancelled, unsupported, failed, tooLarge };
  Kind kind = Kind::cancelled;
  std::optional<PickedMediaFile> file;
  QString error;
  qint64 size = 0;

  static PickedMediaResult picked(PickedMediaFile file) { return {Kind::picked, std::move(file), {}, 0}; }
  static PickedMediaResult cancelled() { return {}; }
  static PickedMediaResult unsupported() { return {Kind::unsupported, std::nullopt, {}, 0}; }
  static PickedMediaResult failed(QString error) { return {Kind::failed, std::nullopt, std::move(error), 0}; }
  static PickedMediaResult tooLarge(qint64 size) { return {Kind::tooLarge, std::nullopt, {}, size}; }
};

struct AcceptedMedia {
  PendingMediaKind kind = PendingMediaKind::image;
  QByteArray bytes;
  QString contentType;
  QString fileName;
  QString path;
};

struct MediaGateOutcome {
  enum class Kind { accepted, cancelled, unsupported, failed };
  Kind kind = Kind::cancelled;
  std::optional<AcceptedMedia> media;
  QString error;
};

// The dialogs the gate may need, each shown over the screen it is given.
class MediaGateDialogs {
 public:
  virtual ~MediaGateDialogs() = default;
  // The bytes of the version chosen, or none.
  virtual QCoro::Task<std::optional<QByteArray>> chooseImageCompression(QWidget* screen, QString mime,
                                                                        QString fileName,
                                                                        QByteArray bytes) = 0;
  virtual QCoro::Task<bool> confirmLargeVideo(QWidget* screen, qint64 size, int fee) = 0;
  virtual QCoro::Task<bool> confirmUploadFee(QWidget* screen, qint64 size, int fee, bool isVideo) = 0;
  virtual QCoro::Task<void> showFileTooLarge(QWidget* screen, qint64 size) = 0;
};

using MediaPicker = std::function<QCoro::Task<PickedMediaResult>(bool isVideo)>;
// The screen of the page that asked, or null once it is gone.
using MediaGateScreen = std::function<QWidget*()>;

QCoro::Task<MediaGateOutcome> gateMediaFileSize(bool isVideo, MediaPicker pick, MediaGateDialogs& dialogs,
                                                MediaGateScreen screen);

// The MIME type of a picked file: the header's magic first, then the lower-cased extension, else
// "video/mp4" for a video and "image/jpeg" for an image.
QString sniffMediaMime(const QString& fileName, const QByteArray& bytes, bool isVideo);
// A video whose type is no "video/..." becomes "video/mp4".
QString normalizeVideoMime(const QString& mime, bool isVideo);
bool isJpegOrPngMime(const QString& mime);

}  // namespace vorlen::media
