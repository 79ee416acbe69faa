#pragma once
// Small pure helpers that every feature uses; each is the one way to do what it does.
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

#include "runtime/json.h"

namespace vorlen {

// Layouts switch to their two-column or side-panel form at this many logical pixels.
inline constexpr double kWideLayoutMinWidth = 1100.0;

// True only for a finite width of at least 1100; unbounded widths (infinity) count as narrow.
bool isWideLayoutWidth(double width);

// The value clamped into 0 ... length - 1; 0 when the length is not positive; none stays none.
std::optional<int> clampToIndexRange(int length, std::optional<int> value);

// Sets a nullable holder back to none through its ordinary setter, so listeners hear it as any change.
template <typename Holder>
void clearNotifierState(Holder& holder) {
  holder.setState(std::nullopt);
}

// The text without leading and trailing white space, or none when nothing is left.
std::optional<QString> trimmedOrNull(const std::optional<QString>& text);

// The decoded JSON value, or none for malformed (or too deeply nested) text and for the literal null.
std::optional<Json> tryJsonDecode(QStringView text);

// The whole text parsed as an RFC 3986 URI reference, or none when it does not parse.
// The empty text is the empty relative reference.
std::optional<QUrl> tryParseUri(const QString& text);

}  // namespace vorlen
