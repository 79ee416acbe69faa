#pragma once
// Texts and sizes of the solution-flow editor page, by role; colours come from the theme.
namespace vorlen::flow_editor::page_style {

inline constexpr char kTitle[] = "编辑Vorlen";
inline constexpr char kSave[] = "保存";
inline constexpr char kDiscard[] = "放弃修改";
inline constexpr char kFieldPlaceholder[] = "填写这一步的内容";
inline constexpr int kPagePadding = 16;
inline constexpr int kHeaderGap = 12;
inline constexpr int kFieldGap = 16;
inline constexpr int kLabelGap = 6;
inline constexpr int kFieldRadius = 8;
inline constexpr int kFieldPadding = 8;
inline constexpr int kFieldMinHeight = 72;
inline constexpr int kContentMaxWidth = 880;
inline constexpr int kSidePanelWidth = 320;

// The toolbar's Word import, disabled while an import runs.
inline constexpr char kImportActionName[] = "node-rich-toolbar-docx";

}  // namespace vorlen::flow_editor::page_style
