#pragma once
// Border lines of tables and cells from their stored border values ({"color", "widthPt"} per side): solid,
// drawn inside, 1 px in the grid line colour unless the cell's borders say otherwise.
#include <QColor>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext::table {

struct BorderSide {
  QColor color;
  double width = 1;
  bool operator==(const BorderSide&) const = default;
};

struct CellBorder {
  std::optional<BorderSide> top, right, bottom, left;  // none: no line on that side
  bool operator==(const CellBorder&) const = default;
};

struct GridBorder {
  BorderSide top, right, bottom, left, insideHorizontal, insideVertical;
  bool operator==(const GridBorder&) const = default;
};

inline BorderSide defaultBorderSide(const QColor& gridLineColor) {
  return {gridLineColor, 1};
}

BorderSide borderSideFromSpec(const BorderSide& defaultSide, const Json& spec);
// A cell with any borders entry draws all four sides; missing sides take the default.
CellBorder cellBorderFromSpec(const Json& borders, const BorderSide& defaultSide);
GridBorder tableGridBorder(const QColor& gridLineColor, const std::optional<Json>& tableBorders);

}  // namespace vorlen::richtext::table
