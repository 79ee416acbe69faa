#pragma once
// Sizes, fixed colours and texts of the admin consoles' frame, home and shared widgets. Every other
// colour comes from the theme by role.
#include <QColor>
#include <QString>

#include "frame/views/views_style.h"

namespace vorlen::admin::style {

// Frame.
inline constexpr int kPagePadding = 24;
inline constexpr int kHeaderGap = 16;
inline constexpr int kSkeletonRows = 3;
inline constexpr int kStateWidth = 480;
inline constexpr int kStateIconSize = 40;
inline constexpr int kStateGap = 12;

inline const QString kHeaderTitle = QStringLiteral("管理员工作台");
inline const QString kNoPermissionTitle = QStringLiteral("无管理员权限");
inline const QString kNoPermissionText =
    QStringLiteral("当前账号不能访问管理工作台。如需使用，请联系管理员开通权限。");
inline const QString kBackHome = QStringLiteral("返回首页");
inline const QString kStatusFailedTitle = QStringLiteral("权限状态加载失败");
inline const QString kRetry = QStringLiteral("重试");

// Home.
inline constexpr int kHomeMaxWidth = 720;
inline constexpr int kHomeTileIconBox = 36;
inline constexpr int kHomeTileIconSize = 20;
inline const QString kHomeTitle = QStringLiteral("管理首页");
inline const QString kHomeIntro = QStringLiteral("请选择要进入的管理子模块。");

// Shared widgets.
inline constexpr int kColumnSpacing = 12;
inline constexpr int kSectionGap = 20;
inline constexpr int kFieldHeight = views::style::kFieldHeight;
inline constexpr int kFieldPaddingX = views::style::kFieldPaddingX;
inline constexpr int kFieldPaddingY = views::style::kFieldPaddingY;
inline constexpr int kFieldRadius = views::style::kFieldRadius;
inline constexpr double kFieldBorderWidth = views::style::kFieldBorderWidth;
inline constexpr int kLabelGap = views::style::kLabelGap;
inline constexpr int kCardRadius = 10;
inline constexpr int kCardPadding = 16;
inline constexpr int kCardSpacing = 8;
inline constexpr int kBadgeRadius = 9;
inline constexpr int kBadgePaddingX = 8;
inline constexpr int kBadgeHeight = 20;
inline constexpr int kChipHeight = 30;
inline constexpr int kChipPaddingX = 12;
inline constexpr int kWrapGap = 6;
inline constexpr int kCheckBoxSize = 16;
inline constexpr int kSpinnerSize = 16;
inline constexpr int kProgressSize = 28;
// The mark of a done thing (a linked issue), legible on both looks.
inline const QColor kSuccessLight{0x15, 0x80, 0x3d};
inline const QColor kSuccessDark{0x4a, 0xde, 0x80};

}  // namespace vorlen::admin::style
