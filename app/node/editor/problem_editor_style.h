#pragma once
// Sizes and texts of the question editor page, by role; colours come from the theme.
namespace vorlen::node_editor::style {

inline constexpr int kPageMargin = 16;
inline constexpr int kFieldGap = 16;
inline constexpr int kLabelGap = 8;
inline constexpr int kCaptionGap = 4;
inline constexpr int kBoxPadding = 8;
inline constexpr double kBoxRadius = 6;
inline constexpr int kContentMinHeight = 220;
inline constexpr int kAnswerMinHeight = 120;
inline constexpr int kContentStretch = 3;
inline constexpr int kAnswerStretch = 2;
inline constexpr int kEditorTextSize = 16;
// How often an open question looks for media addresses that are about to expire.
inline constexpr int kMediaRefreshIntervalMs = 60000;

inline constexpr char kContentLabel[] = "题目内容";
inline constexpr char kContentPlaceholder[] = "请编辑题目内容，输入 /todo 可快捷插入待办";
inline constexpr char kAnswerLabel[] = "最终答案";
inline constexpr char kAnswerCaption[] = "供学生核对结果";
inline constexpr char kAnswerPlaceholder[] = "供学生核对结果";
inline constexpr char kSpectrumInfoLabel[] = "题谱基本信息";
inline constexpr char kSkeletonKey[] = "question-editor-skeleton";
inline constexpr char kImportDocxKey[] = "node-rich-toolbar-docx";

}  // namespace vorlen::node_editor::style
