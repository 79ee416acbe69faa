#pragma once
// The one table from the code points the designs give for the toolkit's Material icons to the glyph of
// the same icon, by name, in the packaged Material icons font. The toolkit numbers its Material glyphs
// its own way (and differently from one of its versions to the next), so its numbers never reach a font
// directly. The kit's line icons need no table: the packaged line font keeps the kit's numbers.
//
// Material Design icons: the designs name them by the current 5-digit numbers, which the packaged
// 1.6 font predates (it numbers 4 digits, in another order); no view drawn so far names one. A view that
// does adds its row here by the icon's name, in the packaged font's numbering.
#include <optional>
#include <vector>

#include "frame/views/icon_fonts.h"

namespace vorlen::views {

struct ToolkitGlyphRow {
  char32_t toolkit;    // the number the designs give
  const char* name;    // the icon's name in the packaged font
  FontGlyph packaged;  // the packaged glyph
};

const std::vector<ToolkitGlyphRow>& toolkitGlyphTable();

// The packaged glyph for a toolkit code point; none when the table has no row for it.
std::optional<FontGlyph> toolkitGlyph(char32_t toolkitCodePoint);

// The row's glyph; the table must hold the code point (checked by the tests).
FontGlyph requireToolkitGlyph(char32_t toolkitCodePoint);

}  // namespace vorlen::views
