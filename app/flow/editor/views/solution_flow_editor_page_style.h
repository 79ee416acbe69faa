#pragma once
// Texts and sizes of the solution-flow editor page and its step workspace, by role; colours come from
// the theme.
namespace vorlen::flow_editor::page_style {

inline constexpr char kTitle[] = "编辑Vorlen";
inline constexpr char kDiscard[] = "放弃本次Vorlen修改";
inline constexpr char kDiscardBody[] = "将回滚到进入Vorlen页时的内容，本次在Vorlen里的修改不会保留。";
inline constexpr char kDiscardBodyChildren[] =
    "已在左侧子节点面板新增的结构子节点不会随放弃Vorlen修改而撤销。";
inline constexpr char kKeepEditing[] = "继续编辑";
inline constexpr char kDiscardAndLeave[] = "放弃修改并离开";
inline constexpr char kLandscapeExit[] = "退出编辑";
inline constexpr char kSaveFailed[] = "保存失败";
inline constexpr char kNoSelection[] = "请选择左侧解题步骤后进行编辑";
inline constexpr char kStepTitle[] = "第%1步";
inline constexpr char kNarrativeCaption[] = "叙述";
inline constexpr char kDerivationCaption[] = "推导过程";
inline constexpr char kOutputCaption[] = "结论";
inline constexpr char kFieldPlaceholder[] = "填写这一步的内容";

inline constexpr int kPagePadding = 16;
inline constexpr int kHeaderGap = 12;
inline constexpr int kFieldGap = 16;
inline constexpr int kLabelGap = 6;
inline constexpr int kFieldRadius = 8;
inline constexpr int kFieldPadding = 8;
inline constexpr int kFieldMinHeight = 72;
inline constexpr int kCardPadding = 16;
inline constexpr int kCardRadius = 12;
inline constexpr int kEmptySpacing = 24;
inline constexpr int kHighlightWidth = 2;
// A highlighted ledger clue goes after this long.
inline constexpr int kClueHighlightMs = 2000;

// The toolbar's Word import, disabled while an import runs.
inline constexpr char kImportActionName[] = "node-rich-toolbar-docx";

}  // namespace vorlen::flow_editor::page_style
