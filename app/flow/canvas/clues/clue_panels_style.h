#pragma once
// Sizes, opacities and texts of the clue panels over the canvas (the overlay, the ledger list, the
// picker, its rows and the clue dialogs), by role; colours come from the theme.
namespace vorlen::flow_clues::style {

// Motion.
inline constexpr int kRowShadeMs = 180;
inline constexpr int kRevealMs = 220;
inline constexpr double kRevealAlignment = 0.3;
inline constexpr int kReadonlyRevealMs = 200;

// The dialog row.
inline constexpr int kRowHeight = 36;
inline constexpr double kRowPressedShade = 0.52;
inline constexpr double kRowHoverShade = 0.38;
inline constexpr double kRowFocusFill = 0.08;
inline constexpr int kFocusBarWidth = 3;
inline constexpr int kFocusBarInset = 6;
inline constexpr int kRowPaddingLeft = 12;
inline constexpr int kRowPaddingRight = 6;
inline constexpr int kRowBadgeGap = 8;
inline constexpr int kRowCheckGap = 4;
inline constexpr int kRowAction = 32;
inline constexpr int kRowActionIcon = 14;
inline constexpr int kCheckIcon = 14;
inline constexpr int kNoOccurrenceTextSize = 11;
inline constexpr double kRowDividerOpacity = 0.28;

// The picker.
inline constexpr int kSurfaceRadius = 8;
inline constexpr double kSurfaceOpacity = 0.45;
inline constexpr int kComposerGap = 6;
inline constexpr int kSurfacePadding = 8;
inline constexpr int kGroupChevron = 14;
inline constexpr int kGroupTitleSize = 11;
inline constexpr int kCurrentBadgeSize = 10;
inline constexpr int kEmptyTextSize = 12;
inline constexpr int kInlineListHeight = 360;
inline constexpr double kInlineDividerOpacity = 0.35;
inline constexpr double kSectionDividerOpacity = 0.5;
inline constexpr int kInlineChevron = 16;
inline constexpr int kInlineTitleSize = 12;
inline constexpr int kInlineHeaderGap = 4;
inline constexpr double kInlineHoverShade = 0.35;
inline constexpr int kUnplacedBadgeSize = 10;
inline constexpr double kUnplacedBadgeFill = 0.12;
inline constexpr double kUnplacedCardFill = 0.08;
inline constexpr double kUnplacedCardBorder = 0.45;
inline constexpr int kCardTextSize = 13;

// The title inputs.
inline constexpr int kTitleInputGap = 8;
inline constexpr int kTitleInputIcon = 16;
inline constexpr int kTitleFieldWidth = 360;

// The edit dialog.
inline constexpr int kEditDialogWidth = 520;
inline constexpr int kEditorHeight = 180;
inline constexpr int kEditorPadding = 8;
inline constexpr int kInputRadius = 6;

// The overlay and its panels.
inline constexpr int kLedgerWidth = 300;
inline constexpr int kReadonlyWidth = 280;
inline constexpr int kDefaultPanelHeight = 420;
inline constexpr int kMinToolsHeight = 84;
// The editor keeps the overlay this far from the pane's edges.
inline constexpr int kSideOverlayInset = 16;
inline constexpr int kReadonlyItemPadding = 4;

}  // namespace vorlen::flow_clues::style
