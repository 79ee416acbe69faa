#pragma once
// How a document's attributes look in the projection: inline attributes as character formats, line
// attributes as block formats (and, for headers and code blocks, as the look of the line's characters).
#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext::editor {

// What the formats take from the theme and the editor: colours and the base text size.
struct FormatBase {
  QColor link;
  QColor codeBackground;
  QColor quote;
  int pixelSize = 14;
  bool operator==(const FormatBase&) const = default;
};

// The character format of text with these inline attributes on a line with these attributes. Only what
// differs from the document's default font and colour is set.
QTextCharFormat charFormatFor(const Json& attributes, const Json& lineAttributes, const FormatBase& base);
QTextBlockFormat blockFormatFor(const Json& lineAttributes);
// The list a line belongs to: bullet and ordered lines form lists; nothing for other lines.
std::optional<QTextListFormat::Style> listStyleFor(const Json& lineAttributes);

// A CSS colour the formats take: #rgb, #rrggbb, rgb(), rgba() and named colours.
std::optional<QColor> cssColor(const QString& text);

}  // namespace vorlen::richtext::editor
