/*
 * Keeps the console's wording and measurements apart from the code that lays it out. Some texts
 * are whole messages and others are pieces joined to a value or to another sentence, so their
 * punctuation and trailing spaces matter.
 */
#pragma once
// Texts and sizes of the export and edit-lock console.
#include <QString>

namespace vorlen::admin::export_style {

inline constexpr int kMaxWidth = 720;
// Passed to the batch field as its smallest and largest height in lines; the minimum must not
// exceed the maximum.
inline constexpr int kBatchMinLines = 5;
inline constexpr int kBatchMaxLines = 8;
inline constexpr int kLookupWidth = 480;
inline constexpr int kLookupHeight = 360;

// The address, or kMainClient when none is configured, is appended directly, hence the space at
// the end.
inline const QString kServer = QStringLiteral("当前服务端: ");
inline const QString kMainClient = QStringLiteral("主应用 Client");
inline const QString kOptionsTitle = QStringLiteral("导出范围选项");
inline const QString kProblemContents = QStringLiteral("包含题目完整内容");
inline const QString kProductInfo = QStringLiteral("包含产品信息");
inline const QString kAuthorInfo = QStringLiteral("包含作者信息");
inline const QString kModeration = QStringLiteral("包含审核信息");
inline const QString kSubtreeLabel = QStringLiteral("子树起始节点ID（可选）");
// Tells the user that blank means the whole tree and a UUID means from that node down, so the
// parsing of this field has to agree with it.
inline const QString kSubtreeHint = QStringLiteral("留空=导出整棵题谱，填写 UUID=从该节点下钻导出");
inline const QString kSingleTitle = QStringLiteral("单个题谱导出（Spectrum.id）");
inline const QString kSingleLabel = QStringLiteral("输入单个 Spectrum.id");
inline const QString kSingleHint = QStringLiteral("例如: 123");
inline const QString kExportSingle = QStringLiteral("导出单个题谱");
inline const QString kNodeTable = QStringLiteral("查看节点对照表");
inline const QString kLockTitle = QStringLiteral("编辑锁管理（按单个 Spectrum.id）");
inline const QString kReasonLabel = QStringLiteral("强制解锁原因（可选）");
inline const QString kReasonHint = QStringLiteral("例如：值班排障，用户异常退出后释放锁");
inline const QString kQueryLock = QStringLiteral("查询锁状态");
inline const QString kForceUnlock = QStringLiteral("强制解锁");
inline const QString kBatchTitle = QStringLiteral("批量导出（指定 Spectrum.id）");
// Promises commas, spaces and line breaks as separators; whatever splits the batch text must
// accept all three.
inline const QString kBatchLabel = QStringLiteral("输入多个 ID（逗号、空格、换行都可）");
inline const QString kBatchHint = QStringLiteral("101,102,103");
inline const QString kExportBatch = QStringLiteral("导出指定题谱列表");

inline const QString kBadSingle = QStringLiteral("请输入有效的 Spectrum.id");
inline const QString kBadBatch = QStringLiteral("请输入至少一个有效的 Spectrum.id");
inline const QString kBadSubtree = QStringLiteral("子树起始节点ID格式无效，请输入 UUID");
inline const QString kExportFailed = QStringLiteral("导出失败");
inline const QString kCancelled = QStringLiteral("已取消导出");
inline const QString kExported = QStringLiteral("导出成功: ");
// One failure text for each of the controller's five tasks, in the order single, batch, query,
// unlock, node table.
inline const QString kSingleFallback = QStringLiteral("导出失败，请稍后重试");
inline const QString kBatchFallback = QStringLiteral("批量导出失败，请稍后重试");
inline const QString kQueryFallback = QStringLiteral("查询锁状态失败，请稍后重试");
inline const QString kUnlockFallback = QStringLiteral("强制解锁失败，请稍后重试");
inline const QString kNodesFallback = QStringLiteral("加载节点对照表失败，请稍后重试");
inline const QString kQueryNeedsId = QStringLiteral("请先输入有效的 Spectrum.id，再查询锁状态");
inline const QString kUnlockNeedsId = QStringLiteral("请先输入有效的 Spectrum.id，再执行强制解锁");
inline const QString kNodesNeedId = QStringLiteral("请先输入有效的 Spectrum.id，再查看节点对照表");
// Opens with a full-width semicolon, so it reads as the tail of another message and not as one of
// its own.
inline const QString kRefreshFailed = QStringLiteral("；锁状态刷新失败，请稍后重试“查询锁状态”");

// Title and buttons only: the question itself is built in forceUnlock(), because it contains the
// id.
inline const QString kConfirmTitle = QStringLiteral("确认强制解锁");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kContinue = QStringLiteral("继续");

// lockStatusCard() picks exactly one of these three.
inline const QString kLockedLine = QStringLiteral("锁状态：占用中");
inline const QString kExpiredLine = QStringLiteral("锁状态：已过期（残留记录）");
inline const QString kFreeLine = QStringLiteral("锁状态：未占用");

inline const QString kLookupSearch = QStringLiteral("搜索标题或节点ID（模糊匹配）");
inline const QString kLookupEmpty = QStringLiteral("没有匹配结果");
inline const QString kClose = QStringLiteral("关闭");

}  // namespace vorlen::admin::export_style
