/*
 * Tells pictures from other bytes by content alone, going from header to full decode only as far
 * as needed.
 */
#include "media/picked_image_check.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>

namespace vorlen::media {

bool readsAsImage(const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) {
    const QMimeType type = QMimeDatabase().mimeTypeForData(bytes.left(64));
    return type.name().startsWith(QLatin1String("image/")) &&
           !QImageReader::supportedMimeTypes().contains(type.name().toLatin1());
  }
  const QSize size = reader.size();
  if (!size.isValid()) return false;
  // Widened to 64 bits before multiplying, so huge sides cannot overflow; 5000 x 4000 is 20000000,
  // above 16777216, and passes undecoded.
  if (qint64(size.width()) * size.height() > kFullyCheckedImagePixels) return true;
  return !reader.read().isNull();
}

}  // namespace vorlen::media
