#include "frame/views/toolkit_glyphs.h"

namespace vorlen::views {

const std::vector<ToolkitGlyphRow>& toolkitGlyphTable() {
  static const std::vector<ToolkitGlyphRow> rows{
      // Shared views and links.
      {0xF7E4, "help_outline", materialGlyph(0xE8FD)},      // the help target: a question mark in a circle
      {0xF0817, "screen_rotation", materialGlyph(0xE1C1)},  // the landscape gate
      {0xE45A, "open_in_new", materialGlyph(0xE89E)},       // open in the browser
      {0xF23C, "smart_display", materialGlyph(0xF06A)},     // a video platform
      {0xE4CE, "music_note", materialGlyph(0xE405)},        // a short-video platform
      {0xEE93, "menu_book", materialGlyph(0xEA19)},         // a notes platform
      // Character styles of the formatting toolbars.
      {0xE2AF, "format_bold", materialGlyph(0xE238)},
      {0xE2B6, "format_italic", materialGlyph(0xE23F)},
      {0xE2C2, "format_underlined", materialGlyph(0xE249)},
      {0xE2BF, "strikethrough_s", materialGlyph(0xE257)},
      {0xE2B0, "format_clear", materialGlyph(0xE239)},
      // Formulas: the symbol picker, the formula button, the nested builder.
      {0xE232, "emoji_symbols", materialGlyph(0xEA1E)},
      {0xE2CD, "functions", materialGlyph(0xE24A)},
      {0xE092, "arrow_back", materialGlyph(0xE5C4)},
      {0xE1BB, "delete", materialGlyph(0xE872)},
      {0xE047, "add_circle_outline", materialGlyph(0xE148)},
      {0xE516, "remove_circle_outline", materialGlyph(0xE15D)},
      {0xE354, "expand_less", materialGlyph(0xE5CE)},
      {0xE355, "expand_more", materialGlyph(0xE5CF)},
      // To-do types by key, and to-do and node chips.
      {0xEF4B, "checklist", materialGlyph(0xE6B1)},
      {0xEF04, "bug_report", materialGlyph(0xE868)},
      {0xF3E8, "sticky_note_2", materialGlyph(0xF1FC)},
      {0xF854, "lightbulb", materialGlyph(0xE0F0)},
      {0xF02A0, "warning_amber", materialGlyph(0xF083)},
      {0xF07B, "flag", materialGlyph(0xE153)},
      {0xE159, "check", materialGlyph(0xE5CA)},
      {0xE3B1, "lock", materialGlyph(0xE897)},
      {0xF621, "bookmark", materialGlyph(0xE866)},
  };
  return rows;
}

std::optional<FontGlyph> toolkitGlyph(char32_t toolkitCodePoint) {
  for (const ToolkitGlyphRow& row : toolkitGlyphTable())
    if (row.toolkit == toolkitCodePoint) return row.packaged;
  return std::nullopt;
}

FontGlyph requireToolkitGlyph(char32_t toolkitCodePoint) {
  return toolkitGlyph(toolkitCodePoint).value_or(materialGlyph(0));
}

}  // namespace vorlen::views
