#pragma once
// Sizes and texts of the views of the workspace's node editor panel.
namespace vorlen::workspace::node_panel_style {

// The preview drawer's header.
inline constexpr int kDrawerHeaderPaddingX = 12;
inline constexpr int kDrawerHeaderPaddingY = 10;
inline constexpr int kDrawerTitleWeight = 600;
inline constexpr int kCloseIconSize = 18;
inline constexpr char kDrawerTitle[] = "预览节点";

// The pending-issue badge: a primary-coloured alert.
inline constexpr int kBadgePadding = 10;
inline constexpr int kBadgeRadius = 8;
inline constexpr int kBadgeIconSize = 16;
inline constexpr int kBadgeGap = 6;
inline constexpr int kBadgeMaxWidth = 360;

// The locked overlay: a 40 % black barrier and a card at most 420 wide.
inline constexpr double kBarrierOpacity = 0.4;
inline constexpr int kLockedCardMaxWidth = 420;
inline constexpr int kLockedCardMargin = 16;
inline constexpr int kLockedCardPadding = 16;
inline constexpr int kLockedCardRadius = 12;
inline constexpr int kLockedCardGap = 8;
inline constexpr char kLockedTitle[] = "当前快照暂无该节点";
inline constexpr char kLockedText[] = "右侧编辑已临时锁定。可通过重做恢复该节点后继续编辑与保存。";

// The sibling-order control under the header.
inline constexpr int kOrderPaddingX = 12;
inline constexpr int kOrderPaddingY = 8;

}  // namespace vorlen::workspace::node_panel_style
