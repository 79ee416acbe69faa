/*
 * Resolves stored border values into drawable sides by laying valid fields over a default side.
 * Cells and whole tables share the same per-side reading, so a missing or malformed side falls
 * back to the default in both.
 */
#include "table_borders.h"

#include <cmath>

#include "json_util.h"
#include "table_run_style.h"

namespace vorlen::richtext::table {

namespace {

BorderSide sideOf(const BorderSide& defaultSide, const Json& container, const char* key) {
  const Json* spec = member(container, key);
  return spec && spec->is_object() ? borderSideFromSpec(defaultSide, *spec) : defaultSide;
}

}  // namespace

BorderSide borderSideFromSpec(const BorderSide& defaultSide, const Json& spec) {
  if (!spec.is_object() || spec.empty()) return defaultSide;
  // Each field is overridden on its own: a spec with a width of 2 and an unreadable colour gives
  // width 2 in the default colour.
  BorderSide side = defaultSide;
  if (const std::string* color = stringMember(spec, "color"))
    if (auto c = parseCellColor(toQString(*color))) side.color = *c;
  if (const Json* width = member(spec, "widthPt"); width && width->is_number()) {
    const double w = width->get<double>();
    // Zero, negative or non-finite widths keep the default; a valid width is taken over without
    // unit conversion.
    if (std::isfinite(w) && w > 0) side.width = w;
  }
  return side;
}

CellBorder cellBorderFromSpec(const Json& borders, const BorderSide& defaultSide) {
  return {sideOf(defaultSide, borders, "top"), sideOf(defaultSide, borders, "right"),
          sideOf(defaultSide, borders, "bottom"), sideOf(defaultSide, borders, "left")};
}

GridBorder tableGridBorder(const QColor& gridLineColor, const std::optional<Json>& tableBorders) {
  // The six sides are independent, so setting only "insideH" leaves the outer frame at the
  // default.
  const BorderSide d = defaultBorderSide(gridLineColor);
  if (!tableBorders || !tableBorders->is_object() || tableBorders->empty()) return {d, d, d, d, d, d};
  const Json& b = *tableBorders;
  return {sideOf(d, b, "top"),  sideOf(d, b, "right"),   sideOf(d, b, "bottom"),
          sideOf(d, b, "left"), sideOf(d, b, "insideH"), sideOf(d, b, "insideV")};
}

}  // namespace vorlen::richtext::table
