#pragma once
// Sizes and texts of the node edit page and the node editor body, by role; colours come from the theme.
namespace vorlen::node_edit::style {

inline constexpr int kHeaderHeight = 56;
inline constexpr int kHeaderPadding = 8;
inline constexpr int kTitleHelpGap = 4;
inline constexpr int kHelpIconSize = 16;
inline constexpr int kFieldSidePadding = 8;
inline constexpr int kFieldGap = 8;
inline constexpr int kTitleSkeletonWidth = 160;
inline constexpr int kTitleSkeletonHeight = 14;
inline constexpr int kSkeletonPadding = 8;
inline constexpr int kBodySkeletonHeight = 220;
inline constexpr int kConfirmWidth = 88;
inline constexpr int kConfirmPadding = 8;
inline constexpr int kConfirmBottom = 24;
inline constexpr int kToastLines = 2;
// The edit-node button of a node preview.
inline constexpr int kEditNodeIconSize = 18;

inline constexpr char kConfirm[] = "确定";
inline constexpr char kEditNodeTooltip[] = "编辑节点";
inline constexpr char kTitleSkeletonLabel[] = "标题";
inline constexpr char kBodySkeletonKey[] = "node-editor-quill-skeleton";

}  // namespace vorlen::node_edit::style
