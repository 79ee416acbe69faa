#pragma once
// Sizes of the editor's questions (step deletion, clue deletion, the last card of a clue), by role; their
// texts come with the model's prompts, their colours from the theme.
namespace vorlen::flow_editor::dialogs_style {

// The body's height bound, as a share of the window's height.
inline constexpr double kStepDeleteShare = 0.6;
inline constexpr double kClueDeleteShare = 0.55;
inline constexpr int kMinBodyHeight = 80;
inline constexpr int kBodyWidth = 360;
inline constexpr int kLineGap = 4;
inline constexpr int kSectionGap = 12;
inline constexpr int kHeadingWeight = 600;
inline constexpr int kNoteSize = 13;
inline constexpr int kLinkPaddingY = 3;
inline constexpr double kLinkUnderlineOpacity = 0.5;

}  // namespace vorlen::flow_editor::dialogs_style
