#pragma once
// Texts and sizes of the scoped flow preview, by role; colours come from the theme.
namespace vorlen::flow_editor::style {

inline constexpr char kTitle[] = "Vorlen";
inline constexpr char kFullscreen[] = "全屏查看";
inline constexpr char kEmpty[] = "暂无Vorlen内容";
inline constexpr char kEdit[] = "进入Vorlen编辑器";
inline constexpr char kClose[] = "关闭";
inline constexpr int kIssueTextSize = 12;
inline constexpr int kGap = 8;
inline constexpr int kCardOuterGap = 8;
inline constexpr int kCardPadding = 12;
inline constexpr int kOpenButtonGap = 12;
inline constexpr int kTitleIconSize = 16;
inline constexpr int kWarningIconSize = 16;
inline constexpr double kFullscreenRadius = 12;

}  // namespace vorlen::flow_editor::style
