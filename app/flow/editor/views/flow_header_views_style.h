#pragma once
// Texts, sizes and the warning colour of the canvas header's issues button (badge, popover) and history
// buttons, by role; every other colour comes from the theme.
#include <QColor>

namespace vorlen::flow_editor::issues_style {

inline constexpr char kTooltip[] = "待处理/告警";
inline constexpr char kAccessiblePrefix[] = "待处理告警，";
inline constexpr char kAccessibleSuffix[] = " 项";
inline constexpr char kStrictTitle[] = "须修复";
inline constexpr char kWarningTitle[] = "警告";
inline constexpr char kLegacyTitle[] = "结构迁移";
inline constexpr char kLegacyText[] =
    "检测到旧版结构（存在多个解题步骤但未建立边），请先执行显式迁移再继续调整。";
inline constexpr char kMigrateAction[] = "一键迁移";
inline constexpr char kStemNotice[] =
    "当前题目脉络尚未完成“题干命题解析”首环节迁移。当前页面可继续浏览与编辑，但首环节补插需通过服务端离线迁移"
    "完成。";

// The fixed amber of warnings.
inline const QColor kWarningColor{0xFF, 0x8F, 0x00};

inline constexpr int kIconSize = 22;
// The badge sits over the icon's top-right corner, sticking out by these.
inline constexpr int kBadgeRise = 4;
inline constexpr int kBadgeOverhang = 6;
inline constexpr int kBadgeMinSide = 16;
inline constexpr int kBadgePaddingX = 4;
inline constexpr int kBadgeTextSize = 10;
inline constexpr int kButtonPadding = 4;
inline constexpr int kTextSize = 12;

inline constexpr int kPopoverMinWidth = 280;
inline constexpr int kPopoverMaxWidth = 360;
inline constexpr int kPopoverMaxHeight = 360;
inline constexpr int kPopoverRadius = 10;
inline constexpr int kPopoverPadding = 12;
inline constexpr int kPopoverGap = 6;
inline constexpr int kSectionGap = 10;
inline constexpr int kRowGap = 4;
inline constexpr int kRowPaddingX = 8;
inline constexpr int kRowPaddingY = 6;
inline constexpr int kRowRadius = 6;
inline constexpr double kNoticeOpacity = 0.9;

}  // namespace vorlen::flow_editor::issues_style

namespace vorlen::flow_editor::history_style {

inline constexpr char kUndoTooltip[] = "撤销结构操作";
inline constexpr char kRedoTooltip[] = "重做结构操作";
inline constexpr int kIconSize = 18;

}  // namespace vorlen::flow_editor::history_style
