#pragma once
// Sizes and texts of the question section of the node editor: the problem editor, the question tabs and
// their toolbar, the question name control and field. Colours come from the theme.
namespace vorlen::node_editor::style {

// Problem editor.
inline constexpr int kQuestionFieldGap = 16;
inline constexpr int kQuestionLabelGap = 8;
inline constexpr int kQuestionCaptionGap = 4;
inline constexpr int kQuestionToolbarGap = 8;
inline constexpr int kContentEditorMinHeight = 200;
inline constexpr int kAnswerEditorMinHeight = 96;
inline constexpr int kQuestionTextSize = 16;
inline constexpr int kFlowNoticePadding = 12;
inline constexpr double kFlowNoticeRadius = 10;
inline constexpr char kQuestionContentLabel[] = "题目内容";
inline constexpr char kQuestionContentPlaceholder[] = "请编辑题目内容，输入 /todo 可快捷插入待办";
inline constexpr char kQuestionAnswerLabel[] = "最终答案";
inline constexpr char kQuestionAnswerCaption[] = "供学生核对结果";
inline constexpr char kQuestionAnswerPlaceholder[] = "供学生核对结果";
inline constexpr char kQuestionSolutionLabel[] = "详细解析";
inline constexpr char kFlowUnsavedNotice[] =
    "请先点击页面底部\"确定\"保存当前题目，保存后重新进入即可编辑Vorlen。";
inline constexpr char kQuestionSkeletonKey[] = "question-editor-skeleton";
inline constexpr char kContentLocated[] = "已定位到题干";
inline constexpr char kAnswerLocated[] = "已定位到答案解析";
inline constexpr char kLocatedNothing[] = "未找到原始违规片段，请检查当前字段。";

// Question tabs.
inline constexpr int kTabsToolbarHeight = 44;
inline constexpr int kTabsIconButtonMin = 24;
inline constexpr int kTabsHelpIconSize = 18;
inline constexpr int kTabsSeparatorWidth = 1;
inline constexpr int kTabsSeparatorMargin = 6;
inline constexpr int kTabsSidePadding = 8;

// Question name control and field.
inline constexpr int kNameIconSize = 18;
inline constexpr int kNameDialogWidth = 360;
inline constexpr int kNameCounterGap = 6;

}  // namespace vorlen::node_editor::style
