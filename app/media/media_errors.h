#pragma once
// The failures of media uploads as app errors: the lack of balance that stops a run, and the other
// failures whose text stays with the entry.
#include <QString>

#include "frame/errors/app_error.h"

namespace vorlen::media {

inline constexpr char kNoUploadAddressMessage[] = "获取上传地址失败";
inline constexpr char kLocalFileMissingMessage[] = "本地文件不存在或已被清理";
inline constexpr char kUploadConfirmFailedMessage[] = "上传确认失败";
inline constexpr char kUploadTooLargeMessage[] = "文件过大，已禁止上传";
inline constexpr char kUploadCancelledReason[] = "用户取消上传";

// The server refused a confirmation for lack of balance; requiredPoints in hundredths (0 when unknown).
class MediaInsufficientBalanceError : public errors::InsufficientBalanceAppError {
 public:
  explicit MediaInsufficientBalanceError(qint64 requiredPoints);
  VORLEN_APP_ERROR_KIND(MediaInsufficientBalanceError)
};

// Any other failure of an upload; message and user message are the same text.
class MediaUploadError : public errors::MediaAppError {
 public:
  explicit MediaUploadError(const QString& text) : MediaAppError(text, text) {}
  VORLEN_APP_ERROR_KIND(MediaUploadError)
};

}  // namespace vorlen::media
