#pragma once
// Sizes and texts of the admin consoles' frame.
#include <QString>

namespace vorlen::admin::style {

inline constexpr int kPagePadding = 24;
inline constexpr int kHeaderGap = 16;
inline constexpr int kSkeletonRows = 3;
inline constexpr int kStateWidth = 480;

inline const QString kHeaderTitle = QStringLiteral("管理员工作台");
inline const QString kNoPermissionTitle = QStringLiteral("无管理员权限");
inline const QString kNoPermissionText =
    QStringLiteral("当前账号不能访问管理工作台。如需使用，请联系管理员开通权限。");
inline const QString kRetry = QStringLiteral("重试");

}  // namespace vorlen::admin::style
