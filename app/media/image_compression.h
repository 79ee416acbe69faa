#pragma once
// The smaller versions offered for a large JPEG or PNG image: the original first, then three re-encoded
// scalings, each with its size, fee and how much it saves. Encoding is slow for large images: call it
// off the UI thread.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vorlen::media {

struct ImageCompressionOption {
  QString label;
  QByteArray bytes;
  int feePoints = 0;
  // Larger than the upload limit: shown, not selectable.
  bool overLimit = false;
  std::optional<QString> sizeChangeText;
  // When absent the length of bytes is the size.
  std::optional<qint64> size;

  qint64 effectiveSize() const { return size.value_or(bytes.size()); }
};

// "原图" with the bytes unchanged, then, when the image decodes, "高质量（85%）", "中等质量（70%）" and
// "低质量（50%）" at 0.9, 0.75 and 0.6 of its sides (PNG stays PNG at stronger compression levels,
// anything else becomes JPEG of that quality).
std::vector<ImageCompressionOption> buildImageCompressionOptions(const QString& mime,
                                                                 const QByteArray& bytes);

// "体积不变", "体积减少 <size>" or "体积增加 <size>" for a version of `after` bytes from `before`.
QString sizeChangeText(qint64 before, qint64 after);

}  // namespace vorlen::media
