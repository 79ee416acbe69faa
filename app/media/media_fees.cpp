/*
 * Estimates an upload's fee from its size and words sizes, fees and quota for the dialogs. The fee
 * comes from a table scanned in ascending order, whose points formatFeePoints turns into
 * hundredths before formatHundredths writes them.
 */
#include "media/media_fees.h"

#include <array>

#include "media/format_hundredths.h"

namespace vorlen::media {

namespace {

struct FeeTier {
  double upToMegabytes;
  int image;
  int video;
};

// Each bound inclusive; above the last the last fees hold.
constexpr std::array<FeeTier, 7> kFeeTiers{{
    {1, 0, 0},
    {5, 1, 3},
    {20, 3, 10},
    {50, 8, 20},
    {100, 15, 35},
    {200, 20, 68},
    {400, 20, 135},
}};
constexpr int kTopImageFee = 20;
constexpr int kTopVideoFee = 260;
// A point of fee is this many hundredths in the fee texts.
constexpr qint64 kHundredthsPerFeePoint = 20;

QString twoDecimals(double value) {
  return QString::number(value, 'f', 2);
}

}  // namespace

int mediaUploadFeePoints(qint64 sizeBytes, bool isVideo) {
  const double megabytes = double(sizeBytes) / double(kBytesPerMegabyte);
  // The first bound that holds wins, so the rows must stay in ascending order. A video of exactly
  // 5 MB costs 3 points, one byte more costs 10, and one past 400 MB falls through to 260.
  for (const FeeTier& tier : kFeeTiers)
    if (megabytes <= tier.upToMegabytes) return isVideo ? tier.video : tier.image;
  return isVideo ? kTopVideoFee : kTopImageFee;
}

QString formatFeePoints(int points) {
  if (points <= 0) return QStringLiteral("免费");
  return formatHundredths(qint64(points) * kHundredthsPerFeePoint) + QStringLiteral(" 积分");
}

QString formatFileSize(qint64 bytes) {
  if (bytes >= kBytesPerMegabyte)
    return twoDecimals(double(bytes) / double(kBytesPerMegabyte)) + QStringLiteral("MB");
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral("B");
  // Here 1,024 <= bytes < 1 MB, so 1,536 gives "1.50KB".
  return twoDecimals(double(bytes) / 1024.0) + QStringLiteral("KB");
}

QString monthlyQuotaUsageText(qint64 limitHundredths, qint64 usedHundredths) {
  return QStringLiteral("每月制作额度：已用 ") + formatHundredths(usedHundredths) + QStringLiteral(" / ") +
         formatHundredths(limitHundredths) + QStringLiteral("。");
}

}  // namespace vorlen::media
