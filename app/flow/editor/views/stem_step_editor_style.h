#pragma once
// Texts and sizes of the stem step editor (its stem card, the clue list with the pending draft card and
// the clue explanation), by role; colours come from the theme.
namespace vorlen::flow_editor::stem_style {

inline constexpr char kTitle[] = "题干线索整理";
inline constexpr char kBadge[] = "起点配置";
inline constexpr char kHelpTitle[] = "什么是题干线索整理？";
inline constexpr char kHelpTopic[] = "solution_flow.stem_proposition";
inline constexpr char kHelpLabel[] = "查看说明";
inline constexpr const char* kHelpLines[] = {
    "题干线索整理用于从题干中提取关键解题线索，为后续推导提供逻辑依据。",
    "",
    "1. 在起点卡片的题干中选中关键语句，点击「提取为线索」（题干投影不会写入环节正文）。",
    "2. 提取后会先出现待确认草稿，确认草稿后才会创建线索并关联到本环节；取消则丢弃。",
    "3. 在「线索说明」区解释这些线索为何成立，并可插入本环节已提取的线索卡片。",
    "4. 创建后的线索可在其他环节正文中引用。",
};
inline constexpr char kExtract[] = "提取为线索";
inline constexpr char kNoStem[] = "当前题目暂无可用题干内容。";
inline constexpr char kListTitle[] = "本环节线索";
inline constexpr char kListEmpty[] =
    "尚未提取题干线索。请在起点卡片的题干中选中关键语句并点击「提取为线索」。";
inline constexpr char kEmptyClue[] = "（空线索）";
inline constexpr char kExplanationLabel[] = "线索说明";
inline constexpr char kExplanationPlaceholder[] = "在此说明题干线索为何成立，可插入本环节已提取的线索…";
inline constexpr char kDraftNote[] = "确认草稿后才会创建线索并关联到本环节；取消则丢弃。";
inline constexpr char kConfirm[] = "确定";
inline constexpr char kCancel[] = "取消";

// The card: its frame, the header bar and the body.
inline constexpr int kShellRadius = 14;
inline constexpr double kShellSelectedWidth = 1.5;
inline constexpr int kHeaderRadius = 7;
inline constexpr int kHeaderPadX = 12;
inline constexpr int kHeaderPadY = 8;
inline constexpr int kBodyPadding = 10;
inline constexpr int kSectionGap = 12;
inline constexpr int kLabelGap = 4;
inline constexpr int kLabelSize = 12;
inline constexpr int kExplanationMinHeight = 96;
inline constexpr double kFocusedFillOpacity = 0.35;
inline constexpr int kBoxRadius = 8;
inline constexpr int kBoxPadding = 8;

// The stem card.
inline constexpr int kStemTextSize = 13;
inline constexpr int kNoStemIconSize = 14;
inline constexpr int kNoStemGap = 6;
inline constexpr int kExtractGap = 8;

// The clue list and the draft card.
inline constexpr int kListGap = 6;
inline constexpr int kListTextSize = 12;
inline constexpr int kDraftNoteSize = 11;
inline constexpr int kDraftGap = 6;
inline constexpr int kDraftButtonGap = 8;

// Scrolling a part into view.
inline constexpr double kRevealAlignment = 0.08;
inline constexpr int kRevealMs = 220;

}  // namespace vorlen::flow_editor::stem_style
