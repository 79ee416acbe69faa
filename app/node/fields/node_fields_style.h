#pragma once
// Sizes and texts of the node editors' fields, by role; colours come from the theme.
namespace vorlen::node_fields::style {

inline constexpr int kLabelGap = 8;
inline constexpr int kBoxPadding = 8;
inline constexpr double kBoxRadius = 6;
inline constexpr int kTitleRowSpacing = 4;
inline constexpr int kTitleTextSize = 16;

inline constexpr char kTitleLabel[] = "标题";
inline constexpr char kLecturePlaceholder[] = "请输入精讲标题";
inline constexpr char kGuidePlaceholder[] = "请输入导学标题";
inline constexpr char kQuestionPlaceholder[] = "请输入题型标题";
inline constexpr char kInsertFormula[] = "插入公式";
inline constexpr char kInsertSymbol[] = "插入符号";
inline constexpr char kSymbolLabel[] = "符号";

inline constexpr char kTitleLocatedTitle[] = "已定位到标题";

inline constexpr char kLectureBodyLabel[] = "精讲内容";
inline constexpr char kGuideBodyLabel[] = "导学引导语";
inline constexpr char kLectureBodyPlaceholder[] = "填写精讲内容，可插入下方子节点引用";
inline constexpr char kGuideBodyPlaceholder[] = "填写导学引导语，可插入下方子节点引用";
inline constexpr char kLectureBodyLocated[] = "已定位到精讲正文";
inline constexpr char kGuideBodyLocated[] = "已定位到导学引导语";
inline constexpr char kLocatedMissing[] = "未找到原始违规片段，请检查当前字段。";
inline constexpr int kBodyMinHeight = 240;
inline constexpr int kBodyToolbarGap = 8;

// The floating toolbar.
inline constexpr int kFloatingInset = 8;
inline constexpr int kFloatingCardPaddingX = 8;
inline constexpr int kFloatingCardPaddingY = 6;
inline constexpr double kFloatingCardRadius = 14;
inline constexpr double kFloatingShadowOpacity = 0.05;
inline constexpr int kFloatingShadowOffsetY = 4;
inline constexpr int kFloatingShadowBlur = 10;
inline constexpr int kFloatingHandleIcon = 18;
inline constexpr char kCollapseToolbar[] = "收起编辑工具栏";
inline constexpr char kExpandToolbar[] = "展开编辑工具栏";
inline constexpr char kFloatingCardName[] = "floating-toolbar-card";
inline constexpr char kFloatingHandleName[] = "floating-toolbar-handle";

// Object names of the title's parts.
inline constexpr char kTitleEditorName[] = "node-title-editor";
inline constexpr char kTitleFormulaName[] = "node-title-formula";
inline constexpr char kTitleSymbolName[] = "node-title-symbol";
inline constexpr char kBodyEditorName[] = "intro-body-editor";
inline constexpr char kBodyToolbarName[] = "intro-body-toolbar";

// The introduce-child dialog.
inline constexpr char kIntroduceTitle[] = "引入子节点";
inline constexpr char kIntroduceHint[] = "选择子节点插入到当前光标位置，可在此维护可引入子节点";
inline constexpr char kIntroduceClose[] = "关闭";
inline constexpr int kIntroduceMaxWidth = 920;
inline constexpr double kIntroduceMaxHeightShare = 0.82;
inline constexpr int kIntroduceBoxWidth = 860;
inline constexpr double kIntroduceBoxHeightShare = 0.62;
inline constexpr int kIntroduceHintGap = 12;
inline constexpr int kIntroducePanelMaxHeight = 200;
// Room left around the dialog by the window, and the dialog's own inner padding on each side.
inline constexpr int kIntroduceWindowMargin = 96;
inline constexpr int kIntroduceDialogPadding = 24;

}  // namespace vorlen::node_fields::style
