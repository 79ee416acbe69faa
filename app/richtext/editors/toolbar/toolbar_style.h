#pragma once
// Sizes and texts of the rich-text toolbars (the formatting toolbar, the node toolbar with its insert
// actions and clue drawer, the inline format bar) and of the symbol picker, by role; colours come from the
// theme.
namespace vorlen::toolbar::style {

// The icon buttons of the rich toolbars: square, rounded, no border line.
inline constexpr int kIconButtonSize = 38;
inline constexpr int kIconButtonRadius = 10;
inline constexpr int kIconGlyphSize = 20;
// The selected button's fill: the primary colour at this opacity, its glyph in the primary colour.
inline constexpr double kSelectedFillOpacity = 0.14;
inline constexpr double kHoverFillOpacity = 0.7;

// The pickers: their label, a chevron, padding.
inline constexpr int kPickerPaddingX = 10;
inline constexpr int kPickerChevronSize = 14;
inline constexpr int kPickerChevronGap = 4;
inline constexpr int kPickerMaxLabelWidth = 140;

// The colour under the text-colour glyph.
inline constexpr int kColorBarHeight = 3;
inline constexpr int kColorBarInsetX = 11;
inline constexpr int kColorBarBottom = 8;
inline constexpr int kSwatchSize = 22;
inline constexpr int kSwatchGap = 6;
inline constexpr int kSwatchColumns = 5;
inline constexpr int kPopupPadding = 10;

// Spacing: between buttons, between sections (with a divider line), around the toolbar.
inline constexpr int kButtonGap = 2;
inline constexpr int kSectionGap = 6;
inline constexpr int kRowGap = 4;
inline constexpr int kMargin = 6;
inline constexpr int kDenseButtonGap = 0;
inline constexpr int kDenseSectionGap = 2;
inline constexpr int kDenseRowGap = 2;
inline constexpr int kDenseMargin = 2;
inline constexpr int kDividerHeight = 20;

// Tooltips of the formatting toolbar and the pickers' texts while nothing applies.
inline constexpr char kUndo[] = "撤销";
inline constexpr char kRedo[] = "重做";
inline constexpr char kFontPicker[] = "字体";
inline constexpr char kSizePicker[] = "字号";
inline constexpr char kNoFont[] = "默认";
inline constexpr char kNoSize[] = "正文";
inline constexpr char kBold[] = "粗体";
inline constexpr char kItalic[] = "斜体";
inline constexpr char kUnderline[] = "下划线";
inline constexpr char kStrike[] = "删除线";
inline constexpr char kTextColor[] = "文字颜色";
inline constexpr char kDefaultColor[] = "默认颜色";
inline constexpr char kClearFormat[] = "清除格式";
inline constexpr char kOrderedList[] = "有序列表";
inline constexpr char kBulletList[] = "无序列表";
inline constexpr char kChecklist[] = "任务列表";
inline constexpr char kAlignLeft[] = "左对齐";
inline constexpr char kAlignCenter[] = "居中对齐";
inline constexpr char kAlignRight[] = "右对齐";
inline constexpr char kAlignJustify[] = "两端对齐";

// The pickers' entries that take their attribute away again.
inline constexpr char kDefaultSizeValue[] = "0";
inline constexpr char kDefaultFontValue[] = "Clear";

// The labelled buttons of the node toolbar: glyph, gap, label.
inline constexpr int kLabelledGlyphSize = 18;
inline constexpr int kLabelledGap = 6;
inline constexpr int kLabelledPaddingX = 10;

// The node toolbar's insert actions: tooltip and label.
inline constexpr char kInsertTodo[] = "插入待办";
inline constexpr char kTodoLabel[] = "待办";
inline constexpr char kInsertFormula[] = "插入公式";
inline constexpr char kInsertSymbol[] = "插入符号";
inline constexpr char kSymbolLabel[] = "符号";
inline constexpr char kInsertTable[] = "插入表格";
inline constexpr char kInsertImage[] = "插入图片";
inline constexpr char kInsertVideo[] = "插入视频";
inline constexpr char kImportDocx[] = "导入 Word（docx）";
inline constexpr char kImportDocxLabel[] = "导入 docx";
inline constexpr char kChildNodes[] = "引入子节点";
inline constexpr char kInsertTableKey[] = "node-rich-toolbar-insert-table";
inline constexpr char kChildNodesKey[] = "node-rich-toolbar-child-nodes-entry";

// The inline format bar: one wrapping row, its controls this far apart either way.
inline constexpr int kInlineGap = 4;
inline constexpr char kClearInlineStyles[] = "清除行内样式";

// The clue drawer under the node toolbar: a bordered box with its disclosure row and the help link.
inline constexpr int kDrawerRadius = 10;
inline constexpr int kDrawerPaddingX = 10;
inline constexpr int kDrawerPaddingY = 6;
inline constexpr int kDrawerGap = 8;
inline constexpr int kDrawerChevronSize = 16;
inline constexpr char kDrawerDisclosure[] = "插入线索";
inline constexpr char kDrawerDisclosureKey[] = "proposition-toolbar-disclosure";
inline constexpr char kDrawerHelpQuestion[] = "为什么要使用线索？";
inline constexpr char kDrawerHelpLink[] = "查看说明";
inline constexpr int kHelpTextMaxWidth = 520;

// The clue strip: the disclosure, the insert-empty button and the help, on one line.
inline constexpr int kClueBarPadLeft = 4;
inline constexpr int kClueBarPadTop = 1;
inline constexpr int kClueBarPadRight = 6;
inline constexpr int kClueBarPadBottom = 1;
inline constexpr int kClueBarGap = 4;
inline constexpr int kDisclosureIconSize = 14;
inline constexpr int kDisclosureIconGap = 5;
inline constexpr int kDisclosureTextSize = 12;
inline constexpr int kDisclosureRadius = 6;
inline constexpr int kDisclosurePadX = 8;
inline constexpr int kDisclosurePadY = 5;
inline constexpr double kDisclosureHoverOpacity = 0.45;
inline constexpr int kClueBarIconSize = 16;
inline constexpr char kInsertEmptyClueKey[] = "proposition-toolbar-insert-empty";
inline constexpr char kInsertEmptyClue[] = "在光标处插入空线索";
inline constexpr char kClueHelpTopic[] = "node_editor.proposition_toolbar";

// The plain clue list of a field without flow: its header, the link that inserts all, the chips.
inline constexpr char kInsertPickerHeader[] =
    "选择已有线索插入正文（✓ 表示正文中已有该线索；再次选择会重复插入）";
inline constexpr char kInsertAll[] = "全量插入";
inline constexpr char kInsertAllTip[] = "按当前顺序插入全部线索";
inline constexpr char kEmptyClueText[] = "（空线索）";
inline constexpr int kInsertPickerPadX = 12;
inline constexpr int kInsertPickerPadY = 10;
inline constexpr int kInsertPickerTextSize = 12;
inline constexpr int kChipListPadding = 4;
inline constexpr int kChipPadX = 12;
inline constexpr int kChipPadY = 8;
inline constexpr int kChipRadius = 8;
inline constexpr int kChipIconSize = 14;
inline constexpr double kChipIconOpacity = 0.5;
inline constexpr int kChipGap = 8;
inline constexpr int kChipTextSize = 13;
inline constexpr int kChipMaxLines = 2;

// The help of the clue drawer, line by line: the common start, then the numbered lines of the flow
// editor's drawer or of the simple one.
inline constexpr const char* kClueHelpStart[] = {
    "解题线索是从题干信息或解题过程中提炼出的关键判断。它既可以表示已知条件，也可以表示推导过程中得到的中间结"
    "论。",
    "",
    "把线索插入正文后，可在左侧画布环节卡的只读预览中预演追溯：点击线索卡片可点亮高亮，并通过画布右下「线索」"
    "浮层查看上一处/"
    "下一处出现位置。右侧可编辑正文中的线索卡片暂不支持点击追溯，请先在左侧预览体验。读者阅读时同样可点击线索"
    "卡片追溯来源，查看条件或结论最初从哪里来、在哪些环节被使用。",
    "",
    "建议用法：",
};
inline constexpr const char* kClueHelpFlowSteps[] = {
    "1. "
    "先点工具条下方「插入线索」行展开面板，用「插入空线索」在光标处创建线索卡片，或从下方按来源环节选择已有线"
    "索插入。",
    "2. 在正文需要引用条件或中间结论的位置插入线索，正文会显示为线索卡片。",
    "3. 选择未关联当前环节的线索时，系统会自动关联后再插入。",
    "4. 需要修改线索正文时，在画布右下线索浮层或正文线索卡片上编辑。",
    "5. "
    "删除正文中的线索卡片会自动取消本环节关联；全题最后一张卡片且无其他条件引用时，可选择保留或删除线索内容"
    "。",
    "6. 对全题已无卡片与条件引用的线索，可在画布右下线索浮层删除。",
    "7. 插入后可在左侧画布只读预览点击线索卡片，体验追溯与上一处/下一处跳转。",
    "8. 同一条件或中间结论会被多处使用时，优先引用同一条线索，保持推导链路一致。",
};
inline constexpr const char* kClueHelpSimpleSteps[] = {
    "1. 从下方列表选择已有线索，在正文需要引用的位置插入线索卡片。",
    "2. 同一条件或中间结论会被多处使用时，优先引用同一条线索，保持推导链路一致。",
};

// The text colours offered: name (its tooltip) and value.
struct TextColorChoice {
  const char* name;
  const char* value;
};
inline constexpr TextColorChoice kTextColors[] = {
    {"红色", "#DC2626"}, {"橙色", "#EA580C"}, {"黄色", "#CA8A04"}, {"绿色", "#16A34A"}, {"青色", "#0891B2"},
    {"蓝色", "#2563EB"}, {"紫色", "#7C3AED"}, {"粉色", "#DB2777"}, {"灰色", "#6B7280"}, {"棕色", "#92400E"},
};

// The symbol picker: a shadowed panel of symbol groups under its button.
inline constexpr int kPanelRadius = 14;
inline constexpr int kPanelPadding = 12;
inline constexpr int kPanelMaxWidth = 360;
inline constexpr int kPanelMaxHeight = 320;
inline constexpr int kGroupGap = 12;
inline constexpr int kGroupTitleGap = 8;
inline constexpr int kCellGap = 6;
inline constexpr int kCellSize = 36;
inline constexpr int kCellRadius = 10;
inline constexpr double kCellTint = 0.06;
inline constexpr double kShadowOpacity = 0.10;
inline constexpr int kShadowOffsetY = 10;
inline constexpr int kShadowBlur = 18;
inline constexpr int kPopoverGap = 8;
inline constexpr int kWindowMargin = 8;

}  // namespace vorlen::toolbar::style
