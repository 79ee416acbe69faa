#include "value_helpers.h"

#include <cmath>

#include "runtime/errors.h"

namespace vorlen {

bool isWideLayoutWidth(double width) {
  return std::isfinite(width) && width >= kWideLayoutMinWidth;
}

std::optional<int> clampToIndexRange(int length, std::optional<int> value) {
  if (!value) return std::nullopt;
  if (length <= 0) return 0;
  if (*value < 0) return 0;
  if (*value > length - 1) return length - 1;
  return *value;
}

std::optional<QString> trimmedOrNull(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

std::optional<Json> tryJsonDecode(QStringView text) {
  try {
    Json value = parseJson(text.toUtf8());
    if (value.is_null()) return std::nullopt;
    return value;
  } catch (const FormatError&) {
    return std::nullopt;
  } catch (const DepthLimitError&) {
    // Nesting this deep is malformed input for every reader of the program.
    return std::nullopt;
  }
}

std::optional<QUrl> tryParseUri(const QString& text) {
  if (text.isEmpty()) return QUrl();
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

}  // namespace vorlen
