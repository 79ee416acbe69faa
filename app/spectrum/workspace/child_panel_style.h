#pragma once
// Sizes and texts of the child node panel, its add sheet and its staging library dialog, by role;
// colours come from the theme.
namespace vorlen::workspace::child_panel_style {

inline constexpr int kRowGap = 2;
inline constexpr int kListPadding = 4;
inline constexpr int kRowSpacing = 6;
inline constexpr int kIconSize = 16;
inline constexpr int kTileWidth = 280;
inline constexpr int kTileGap = 8;
inline constexpr int kTilePadding = 8;
inline constexpr int kSheetPadding = 16;
inline constexpr int kSheetWidth = 420;
inline constexpr int kBadgePaddingX = 8;
inline constexpr int kBadgePaddingY = 2;
inline constexpr double kBadgeRadius = 9;
inline constexpr int kStagingTileWidth = 220;
inline constexpr int kStagingMinWidth = 480;
inline constexpr int kStagingPadding = 8;

inline constexpr char kBodyEmpty[] = "暂无子节点，新增后可引入到当前正文";
inline constexpr char kFlowEmpty[] = "暂无子节点，新增后将显示在知识树中，并可在当前Vorlen中引用为解题步骤。";
inline constexpr char kAddChild[] = "新增子节点";
inline constexpr char kEdit[] = "编辑";
inline constexpr char kDelete[] = "删除";
inline constexpr char kIntroduce[] = "引入";
inline constexpr char kIntroduced[] = "已引入";
inline constexpr char kLocate[] = "定位";
inline constexpr char kIntroduceAgain[] = "再次引入";

inline constexpr char kNewQuestion[] = "新增题型节点";
inline constexpr char kNewQuestionNote[] = "用于承载题目与解析，是组织题谱结构的主要节点类型。";
inline constexpr char kNewLecture[] = "新增精讲节点";
inline constexpr char kNewLectureNote[] = "写概念、公式、解题方法，没有练习题，读者点进来就能查阅知识。";
inline constexpr char kNewGuide[] = "新增导学节点";
inline constexpr char kNewGuideNote[] = "用于分组下级节点，并在理解前介绍接下来要进入的板块。";
inline constexpr char kReferenceExisting[] = "引用已存在节点";
inline constexpr char kFromStaging[] = "从暂存库获取";
inline constexpr char kStagingEmptyNote[] = "暂存库暂无节点";
inline constexpr char kStagingReferenceNote[] = "插入正文引用块";

inline constexpr char kStagingTitle[] = "暂存库";
inline constexpr char kCancel[] = "取消";
inline constexpr char kStagingEmptyTitle[] = "暂存库为空";
inline constexpr char kStagingEmptyText[] = "请先在思维导图页添加节点到暂存库";
inline constexpr char kCannotDelete[] = "无法删除";
inline constexpr char kMapNotReady[] = "思维导图数据未就绪，请稍后再试";
inline constexpr char kConfirm[] = "确定";
inline constexpr char kStructureRecorded[] = "子节点结构已记入题谱";
inline constexpr char kFlowsBlocked[] = "Vorlen存在须修复项，无法保存：";

inline constexpr char kAddSheetName[] = "childNodeAddSheet";
inline constexpr char kStagingDialogName[] = "childNodeStagingDialog";
inline constexpr char kCannotDeleteName[] = "childNodeCannotDelete";

}  // namespace vorlen::workspace::child_panel_style
