/*
 * Leads a picked file through size checks and dialogs to one outcome: accepted media, a
 * cancellation, or the picker's own refusal or failure. The gate is a coroutine that waits for the
 * picker and then for one dialog at a time, asking for the screen again before a dialog because
 * the page may have gone during the wait. A missing screen where an answer is needed counts as a
 * cancellation. The MIME helpers below supply and adjust the content type the choices rest on.
 */
#include "media/media_gate.h"

#include <QMimeDatabase>

#include "media/media_fees.h"

namespace vorlen::media {

namespace {

// A default outcome has the kind cancelled and carries no media.
MediaGateOutcome cancelled() {
  return {};
}

// The file is too large: say so when someone can see it; nothing is accepted either way.
QCoro::Task<MediaGateOutcome> refuseTooLarge(MediaGateDialogs& dialogs, const MediaGateScreen& screen,
                                             qint64 size) {
  if (QWidget* shown = screen ? screen() : nullptr) {
    auto telling = dialogs.showFileTooLarge(shown, size);
    co_await std::move(telling);
  }
  co_return cancelled();
}

QWidget* screenOf(const MediaGateScreen& screen) {
  return screen ? screen() : nullptr;
}

}  // namespace

QString sniffMediaMime(const QString& fileName, const QByteArray& bytes, bool isVideo) {
  const QMimeDatabase database;
  // Twelve bytes are looked at, so a type whose magic lies further in is left to the file name.
  const QMimeType byMagic = database.mimeTypeForData(bytes.left(12));
  // Empty or unrecognised headers name no type of their own.
  const bool known = byMagic.isValid() && !byMagic.isDefault() &&
                     byMagic.name() != QLatin1String("text/plain") &&
                     byMagic.name() != QLatin1String("application/x-zerosize");
  if (known) return byMagic.name();
  const QList<QMimeType> byName = database.mimeTypesForFileName(fileName.toLower());
  // When several types claim the extension, the database's first is taken.
  if (!byName.isEmpty()) return byName.front().name();
  return isVideo ? QStringLiteral("video/mp4") : QStringLiteral("image/jpeg");
}

QString normalizeVideoMime(const QString& mime, bool isVideo) {
  // "video/quicktime" stays as it is; "application/octet-stream" becomes "video/mp4".
  if (isVideo && !mime.toLower().startsWith(QLatin1String("video/"))) return QStringLiteral("video/mp4");
  return mime;
}

bool isJpegOrPngMime(const QString& mime) {
  const QString lower = mime.toLower();
  return lower == QLatin1String("image/jpeg") || lower == QLatin1String("image/png");
}

// The dialogs are held by reference across the waits, so they must outlive the task; the picker
// and the screen function are kept in the coroutine's own frame.
QCoro::Task<MediaGateOutcome> gateMediaFileSize(bool isVideo, MediaPicker pick, MediaGateDialogs& dialogs,
                                                MediaGateScreen screen) {
  const PickedMediaResult result = co_await pick(isVideo);
  switch (result.kind) {
    case PickedMediaResult::Kind::cancelled:
      co_return cancelled();
    case PickedMediaResult::Kind::unsupported:
      co_return MediaGateOutcome{MediaGateOutcome::Kind::unsupported, std::nullopt, {}};
    case PickedMediaResult::Kind::failed:
      co_return MediaGateOutcome{MediaGateOutcome::Kind::failed, std::nullopt, result.error};
    case PickedMediaResult::Kind::tooLarge:
      co_return co_await refuseTooLarge(dialogs, screen, result.size);
    case PickedMediaResult::Kind::picked:
      break;
  }
  const PickedMediaFile& file = *result.file;
  const QString contentType = normalizeVideoMime(file.contentType, isVideo);
  QByteArray bytes = file.bytes;
  // An oversized video ends here; an image may still shrink below the limit in the compression
  // dialog.
  if (isVideo && bytes.size() > kMediaUploadLimitBytes)
    co_return co_await refuseTooLarge(dialogs, screen, bytes.size());
  if (!isVideo && isJpegOrPngMime(contentType) && bytes.size() > kImageCompressionThresholdBytes) {
    QWidget* shown = screenOf(screen);
    if (!shown) co_return cancelled();
    const std::optional<QByteArray> chosen =
        co_await dialogs.chooseImageCompression(shown, contentType, file.fileName, bytes);
    if (!chosen) co_return cancelled();
    bytes = *chosen;
  }
  // Measured after the choice, so the limit and the fee apply to the version that will be
  // uploaded.
  const qint64 size = bytes.size();
  if (size > kMediaUploadLimitBytes) co_return co_await refuseTooLarge(dialogs, screen, size);
  bool noticeShown = false;
  if (isVideo && size > kLargeVideoNoticeBytes) {
    QWidget* shown = screenOf(screen);
    if (!shown) co_return cancelled();
    const bool confirmed = co_await dialogs.confirmLargeVideo(shown, size, mediaUploadFeePoints(size, true));
    if (!confirmed) co_return cancelled();
    // The notice already named the fee, so the fee question below is skipped. A 30 MB video is
    // asked about once, with 20 points.
    noticeShown = true;
  }
  const int fee = mediaUploadFeePoints(size, isVideo);
  // Files of up to 1 MB cost nothing and pass without a question.
  if (fee > 0 && !noticeShown) {
    QWidget* shown = screenOf(screen);
    if (!shown) co_return cancelled();
    const bool confirmed = co_await dialogs.confirmUploadFee(shown, size, fee, isVideo);
    if (!confirmed) co_return cancelled();
  }
  AcceptedMedia accepted{isVideo ? PendingMediaKind::video : PendingMediaKind::image, bytes, contentType,
                         file.fileName, file.path};
  co_return MediaGateOutcome{MediaGateOutcome::Kind::accepted, std::move(accepted), {}};
}

}  // namespace vorlen::media
