/*
 * Builds the choices for an image upload by decoding the bytes once, then scaling and re-encoding
 * the picture for each entry of kSteps. The original comes first, even if it cannot be decoded.
 * Each version is priced by its own encoded length.
 */
#include "media/image_compression.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

#include "media/media_fees.h"

namespace vorlen::media {

namespace {

struct CompressionStep {
  const char16_t* label;
  double scale;
  int quality;
};

constexpr CompressionStep kSteps[] = {
    {u"高质量（85%）", 0.9, 85},
    {u"中等质量（70%）", 0.75, 70},
    {u"低质量（50%）", 0.6, 50},
};

// Turns a step's JPEG quality into a zlib level: 85 gives 6, 70 gives 8 and 50 gives 9.
int pngLevelFor(int quality) {
  if (quality >= 80) return 6;
  if (quality >= 60) return 8;
  return 9;
}

// Qt's PNG writer takes its zlib level from the quality as (100 - quality) * 9 / 91; this is the
// quality that gives `level`.
int pngWriterQualityFor(int level) {
  // Adding 8 rounds the division up. Level 6 gives 100 - 554 / 9 = 39, which Qt turns back into 61
  // * 9 / 91 = 6; rounded down it would be 40 and level 5.
  return 100 - (level * 91 + 8) / 9;
}

QByteArray encode(const QImage& image, bool png, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, png ? "png" : "jpeg");
  writer.setQuality(png ? pngWriterQualityFor(pngLevelFor(quality)) : quality);
  // JPEG has no alpha channel, so the image is converted to an opaque format first. A failed write
  // yields empty bytes, which the caller skips.
  if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32))) return {};
  return out;
}

// A 1001 pixel side at 0.9 becomes 901. The clamp needs a side of at least 1, which a decoded
// image has.
int scaledSide(int side, double scale) {
  return std::clamp(int(std::lround(side * scale)), 1, side);
}

}  // namespace

QString sizeChangeText(qint64 before, qint64 after) {
  if (after == before) return QStringLiteral("体积不变");
  if (after < before) return QStringLiteral("体积减少 ") + formatFileSize(before - after);
  return QStringLiteral("体积增加 ") + formatFileSize(after - before);
}

std::vector<ImageCompressionOption> buildImageCompressionOptions(const QString& mime,
                                                                 const QByteArray& bytes) {
  std::vector<ImageCompressionOption> options;
  options.push_back({.label = QStringLiteral("原图"),
                     .bytes = bytes,
                     .feePoints = mediaUploadFeePoints(bytes.size(), false),
                     .overLimit = bytes.size() > kMediaUploadLimitBytes,
                     .size = bytes.size()});
  const QImage image = QImage::fromData(bytes);
  if (image.isNull()) return options;
  // The MIME type only picks the output format; decoding goes by the bytes.
  const bool png = mime.toLower().contains(QLatin1String("png"));
  for (const CompressionStep& step : kSteps) {
    // Each step scales the decoded original, so losses do not add up from step to step.
    const QImage scaled =
        image.scaled(scaledSide(image.width(), step.scale), scaledSide(image.height(), step.scale),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray encoded = encode(scaled, png, step.quality);
    if (encoded.isEmpty()) continue;
    // Taken before encoded is moved from in the next statement.
    const qint64 size = encoded.size();
    options.push_back({.label = QString::fromUtf16(step.label),
                       .bytes = std::move(encoded),
                       .feePoints = mediaUploadFeePoints(size, false),
                       .overLimit = size > kMediaUploadLimitBytes,
                       .sizeChangeText = sizeChangeText(bytes.size(), size)});
  }
  return options;
}

}  // namespace vorlen::media
