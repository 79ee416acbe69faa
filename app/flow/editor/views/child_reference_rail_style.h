#pragma once
// Sizes and texts of the child reference rail and its sheet, by role; colours come from the theme.
namespace vorlen::flow_editor::style {

inline constexpr int kRailHandleWidth = 36;
inline constexpr int kRailHandleHeight = 138;
inline constexpr double kRailHandleRadius = 8;
inline constexpr int kRailChevronSize = 20;
inline constexpr int kRailBadgeGap = 6;
inline constexpr int kRailBadgeFontSize = 10;
inline constexpr int kRailBadgePadding = 4;
inline constexpr int kRailFadeMs = 180;
inline constexpr double kSheetPanelRadius = 16;
inline constexpr double kSheetPanelHeightShare = 0.8;
inline constexpr int kSheetLeftPadding = 0;
inline constexpr int kSheetPanelStretch = 100;

inline constexpr char kRailTooltip[] = "管理当前节点的子节点结构（即时记入题谱）";
inline constexpr char kRailNoChildren[] = " · 暂无子节点";
inline constexpr char kRailChildCount[] = " · %1 个子节点";

}  // namespace vorlen::flow_editor::style
