#pragma once
// What an upload costs and how sizes and fees read: the upload limit, the fee tiers by size, and the
// texts of sizes, fees and the monthly quota. The server charges the real fee when it confirms an
// upload; these estimate it for the dialogs.
#include <QString>

namespace vorlen::media {

inline constexpr qint64 kMediaUploadLimitBytes = 838'860'800;
// JPEG and PNG images above this are offered smaller versions.
inline constexpr qint64 kImageCompressionThresholdBytes = 1'048'576;
// Videos above this get the notice of a large video.
inline constexpr qint64 kLargeVideoNoticeBytes = 20'971'520;
// 1 MB in every size and fee text.
inline constexpr qint64 kBytesPerMegabyte = 1'048'576;

// The fee in points of an upload of that size, by the tiers of images or videos.
int mediaUploadFeePoints(qint64 sizeBytes, bool isVideo);
// "免费" for no fee, else the fee × 20 in hundredths and " 积分" (3 → "0.60 积分").
QString formatFeePoints(int points);
// "1.00MB" from one MB up, "512B" below 1,024 bytes, "1.50KB" between.
QString formatFileSize(qint64 bytes);
// "每月制作额度：已用 <used> / <limit>。", both in hundredths.
QString monthlyQuotaUsageText(qint64 limitHundredths, qint64 usedHundredths);

}  // namespace vorlen::media
