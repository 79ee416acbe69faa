/*
 * Constants only: the Chinese texts are UTF-8 and must be read with QString::fromUtf8, and the
 * sizes are logical pixels.
 */
#pragma once
// Texts and sizes of the match-claim row, its target chip and its two dialogs, by role; colours come from
// the theme.
namespace vorlen::flow_views::claim_row_style {

inline constexpr char kPick[] = "关联子节点";
inline constexpr char kReplace[] = "更换";
inline constexpr char kReplaceTip[] = "选择读者可从当前父节点下钻进入的子节点";
// The same word as kCancel with another role: this button asks to remove the link, while kCancel
// leaves a dialog without a change.
inline constexpr char kClear[] = "取消";
inline constexpr char kClearTip[] = "取消与当前子节点的关联";
inline constexpr char kPrefixSection[] = "精讲：";
inline constexpr char kPrefixProblem[] = "子题型：";
inline constexpr char kPrefixDirectory[] = "导学：";
inline constexpr char kPrefixOther[] = "关联：";
inline constexpr char kLinkedNode[] = "关联节点";

inline constexpr char kConfirmTitle[] = "确认取消关联";
inline constexpr char kConfirmText[] =
    "取消后将解除与当前子节点的关联。Vorlen页内可用结构撤销（Cmd+Z）恢复。";
inline constexpr char kCancel[] = "取消";
inline constexpr char kConfirm[] = "确认";

inline constexpr char kPickerTitle[] = "选择子节点";
// Shown inside the open picker when the edited node goes; kCannotPickText is the toast for a node
// that is gone before the picker opens.
inline constexpr char kPickerNodeGone[] = "当前编辑节点已失效，请关闭后重试";
inline constexpr char kPickerEmpty[] = "暂无可选子题型";

inline constexpr char kCannotPickTitle[] = "无法选择子题型";
inline constexpr char kCannotPickText[] = "当前编辑节点已失效，请关闭后重新进入编辑页";
// The toast when there is no child to begin with; kPickerEmpty stands in a picker that is already
// open.
inline constexpr char kNoChildrenTitle[] = "暂无可选子题型";
inline constexpr char kNoChildrenText[] = "当前节点还没有子节点，请先在Vorlen左侧子节点面板新增";

inline constexpr char kSynced[] = "已同步";
inline constexpr char kSavedNotSynced[] = "已保存未同步";
inline constexpr char kUnsavedDraft[] = "未保存";
inline constexpr char kUntitled[] = "未命名节点";

inline constexpr int kRowGap = 6;
inline constexpr int kChipRadius = 8;
inline constexpr int kChipPaddingX = 8;
inline constexpr int kChipPaddingY = 4;
inline constexpr int kPickerWidth = 420;
// The most the list may take before it scrolls. At their least height six rows need 6 × 44 + 5 × 3
// = 279, and a seventh brings it to 326.
inline constexpr int kPickerListHeight = 320;
inline constexpr int kPickerRowHeight = 44;

}  // namespace vorlen::flow_views::claim_row_style
