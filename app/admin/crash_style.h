/*
 * Fixed numbers and Chinese interface texts, declared inline so that the files including them
 * share one object each.
 */
#pragma once
// Texts and sizes of the crash workbench: the list, the triage sheet and the issue detail.
#include <QString>

namespace vorlen::admin::crash_style {

inline constexpr int kSkeletonRows = 5;
inline constexpr int kTitleLines = 2;
inline constexpr int kHeaderMessageLines = 3;
inline constexpr int kSheetWidth = 420;
// Both the side of the mark's widget and the size of the icon drawn in it, so the two stay equal.
inline constexpr int kMarkSize = 18;
inline constexpr int kStackPointSize = 11;
inline constexpr double kStackLineHeight = 1.6;
// The list makes a single request with this limit and asks for no further pages.
inline constexpr qint64 kListLimit = 100;
inline constexpr qint64 kSampleLimit = 10;

// List.
inline const QString kLoadFailed = QStringLiteral("加载崩溃列表失败：");
inline const QString kNoAccess = QStringLiteral("当前账号没有崩溃工作台权限");
// Shown only when a load ended without an error, access was not refused and the list is empty.
inline const QString kNoIssues = QStringLiteral("暂无崩溃问题记录");
// triageDecisionLabel() holds the same word as a literal of its own, so a new wording here leaves
// the sheet's decision list as it is.
inline const QString kReport = QStringLiteral("上报");
// A prefix: the failure text follows the full-width colon directly, and the list page shows the
// whole as a toast.
inline const QString kReportFailed = QStringLiteral("上报失败：");
inline const QString kLinked = QStringLiteral("已关联反馈单");
// The leading space belongs to the text, since the number is put straight before it: 3 gives "3
// 次".
inline const QString kTimes = QStringLiteral(" 次");
inline const QString kUsers = QStringLiteral(" 用户");
inline const QString kRefresh = QStringLiteral("刷新");

// Triage sheet.
inline const QString kSheetTitle = QStringLiteral("上报代码员");
inline const QString kDecisionLabel = QStringLiteral("整理决策");
inline const QString kNotesHint = QStringLiteral("附加说明（可选）");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kSubmit = QStringLiteral("提交");

// Detail.
inline const QString kDetailTitle = QStringLiteral("崩溃问题详情");
// Ends at the equals sign, so a value can follow directly.
inline const QString kBadId = QStringLiteral("参数无效：issueId=");
inline const QString kBadIdShort = QStringLiteral("参数无效");
inline const QString kDetailFailed = QStringLiteral("加载详情失败：");
inline const QString kNotFound = QStringLiteral("未找到崩溃问题");
// Leaves its bracket open; whatever is added after it has to close it, as with kNotes.
inline const QString kSamples = QStringLiteral("最近崩溃样本 (");
inline const QString kNoSamples = QStringLiteral("暂无崩溃样本");
inline const QString kNotes = QStringLiteral("内部备注 (");
inline const QString kNoNotes = QStringLiteral("暂无备注");
inline const QString kFingerprint = QStringLiteral("指纹: ");
inline const QString kFirstSeen = QStringLiteral("首次出现: ");
// The two leading spaces part it from text before it on the same line.
inline const QString kLastSeen = QStringLiteral("  最近出现: ");
inline const QString kReportToDevs = QStringLiteral("上报代码员");
inline const QString kFeishu = QStringLiteral("查看飞书桥接");
inline const QString kIgnore = QStringLiteral("忽略");
inline const QString kArchive = QStringLiteral("归档");
inline const QString kReopen = QStringLiteral("重新打开");
inline const QString kNoteHint = QStringLiteral("追加内部备注...");
inline const QString kSend = QStringLiteral("发送");
inline const QString kSending = QStringLiteral("正在发送...");
inline const QString kNoteEmpty = QStringLiteral("请输入备注内容");
inline const QString kNoteFailed = QStringLiteral("追加备注失败：");
inline const QString kStatusFailed = QStringLiteral("状态更新失败：");
inline const QString kReported = QStringLiteral("已成功上报代码员");
inline const QString kNoLinkedCase = QStringLiteral("未关联反馈单");
inline const QString kFeishuTitle = QStringLiteral("飞书桥接信息");
inline const QString kClose = QStringLiteral("关闭");

}  // namespace vorlen::admin::crash_style
