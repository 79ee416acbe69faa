#pragma once
// Sizes and glyphs of the file dialogs, by role. Colours come from the theme where the dialog opens.
#include "frame/views/icon_fonts.h"

namespace vorlen::views::file_dialog_style {

// The dialog at most this large, and this far inside the window it opens over.
inline constexpr int kMaxWidth = 900;
inline constexpr int kMaxHeight = 580;
inline constexpr int kWindowMargin = 24;
// Room beside a column's widest text, and the narrowest the file names get.
inline constexpr int kColumnPadding = 16;
inline constexpr int kMinNameColumn = 160;
// Room beside the side bar's widest entry (its icon, frame and scroll bar come on top).
inline constexpr int kSideBarPadding = 24;
// The side bar at most this share of the dialog's width.
inline constexpr double kMaxSideBarShare = 0.4;

// The kit's line icons.
inline constexpr FontGlyph kBack = lineGlyph(0xE048);        // arrow-left
inline constexpr FontGlyph kForward = lineGlyph(0xE049);     // arrow-right
inline constexpr FontGlyph kParent = lineGlyph(0xE04A);      // arrow-up
inline constexpr FontGlyph kNewFolder = lineGlyph(0xE0D9);   // folder-plus
inline constexpr FontGlyph kListView = lineGlyph(0xE106);    // list
inline constexpr FontGlyph kDetailView = lineGlyph(0xE17D);  // table
inline constexpr FontGlyph kAccept = lineGlyph(0xE06C);      // check
inline constexpr FontGlyph kCancel = lineGlyph(0xE1B2);      // x
inline constexpr FontGlyph kFolder = lineGlyph(0xE0D7);      // folder
inline constexpr FontGlyph kFile = lineGlyph(0xE0C0);        // file
inline constexpr FontGlyph kDrive = lineGlyph(0xE0ED);       // hard-drive
inline constexpr FontGlyph kComputer = lineGlyph(0xE11D);    // monitor
inline constexpr FontGlyph kHome = lineGlyph(0xE0F5);        // house
inline constexpr FontGlyph kTrash = lineGlyph(0xE18E);       // trash-2

}  // namespace vorlen::views::file_dialog_style
