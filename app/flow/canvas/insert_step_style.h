/*
 * Keeps the choice's measures and wording in one place; the texts are plain char arrays in UTF-8,
 * to be read with QString::fromUtf8.
 */
#pragma once
// Sizes and texts of the insert actions' step-type choice and its help, by role.
namespace vorlen::flow_canvas::style {

// With the padding of 4 on both sides, at most 201 remain for the rows.
inline constexpr int kStepTypePopoverWidth = 209;
inline constexpr int kStepTypePopoverGap = 4;
inline constexpr int kStepTypePopoverPadding = 4;
inline constexpr double kStepTypePopoverRadius = 12;
inline constexpr int kStepTypeHelpIconSize = 16;
inline constexpr int kStepTypeHelpGap = 6;

inline constexpr char kInsertNextLabel[] = "插入下一步";
inline constexpr char kInsertNextTooltip[] = "用于有前后推导顺序的后续步骤";
inline constexpr char kInsertParallelLabel[] = "添加并列环节";
inline constexpr char kInsertParallelTooltip[] = "用于同一步内互不依赖、都可由现有条件推导的环节";

inline constexpr char kStepTypeHelpTitle[] = "逻辑环节和叙述环节怎么选？";
// Adjacent literals join with nothing between them, so only the newline escapes break lines.
inline constexpr char kStepTypeHelpText[] =
    "逻辑环节用于组织可以继续细化的解题步骤。\n"
    "凡是这一步本身承载了解题推进，比如需要说明「为什么这样做」、可能关联子节点让读者下钻查阅，或希望读者在"
    "Vorlen中点击跳转复习对应内容，都建议使用逻辑环节。\n"
    "\n"
    "叙述环节用于补充解题过程中的零碎说明。\n"
    "比如承接上下文、解释一句中间结论、补充注意事项，或写「综上」「因此」等不需要继续拆分、也不承担子节点跳转"
    "的"
    "文字说明，都适合使用叙述环节。\n";

}  // namespace vorlen::flow_canvas::style
