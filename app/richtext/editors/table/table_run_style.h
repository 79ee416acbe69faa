#pragma once
// How a table draws its text: the inline attributes of text runs as text styles (weight, slant,
// decorations, colours, family, size, code), their scripts, the cell colours, and the alignments a
// cell's block attributes ask for.
#include <QColor>
#include <QFont>
#include <QStringList>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext::table {

// A text style: the table's base style (the surrounding text at size 14) and what runs make of it.
struct TableTextStyle {
  std::optional<QString> family;
  QStringList fallback;
  double size = 14;  // pixels
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QColor color;
  std::optional<QColor> background;

  QFont font() const;
  TableTextStyle withSize(double pixels) const {
    TableTextStyle s = *this;
    s.size = pixels;
    return s;
  }
  bool operator==(const TableTextStyle&) const = default;
};

// Run "color" and "background": #rrggbb, rgb() or rgba(), trimmed; components keep their low 8 bits.
std::optional<QColor> parseRunColor(const QString& text);
// Cell background and border colours: only what isCssColorValue accepts (#rrggbb untrimmed).
std::optional<QColor> parseCellColor(const QString& text);
// "small" 12, "large" 24, "huge" 36, "14px", "14 px", "14p" or a bare number; nothing for anything
// else, and for sizes that are not a positive finite number.
std::optional<double> tableRunFontSize(const QString& value);

enum class RunScript { super, sub };
std::optional<RunScript> tableRunScript(const Json& attributes);

TableTextStyle tableRunTextStyle(const Json& attributes, const TableTextStyle& base, const QColor& linkColor);

// The text colour to draw on a cell's own background: the given one, or black or white when it would
// hardly read there (an author's light cell under the dark theme's light text).
QColor readableTextColor(const QColor& text, const QColor& background);

// Where a cell puts its content: centre left unless "align" is "center" or "right".
Qt::Alignment tableCellAlignment(const std::optional<Json>& blockAttributes);
// How each line of a cell's content sits: start, centre or end.
enum class WrapAlignment { start, center, end };
WrapAlignment tableCellWrapAlignment(const std::optional<Json>& blockAttributes);

}  // namespace vorlen::richtext::table
