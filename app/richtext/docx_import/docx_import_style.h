#pragma once
// Texts of the Word import, by role.
namespace vorlen::docx_import::style {

inline constexpr char kTitleSuccess[] = "导入预览成功";
inline constexpr char kTitleNeedsReview[] = "导入需复核";
inline constexpr char kTitleBlockingFailure[] = "导入失败";
inline constexpr char kTitleOracleUnavailable[] = "导入对照不可用";
inline constexpr char kTitleUnsupportedFormat[] = "不支持的文件格式";
inline constexpr char kCancel[] = "取消";
inline constexpr char kConfirmWrite[] = "确认写入";
inline constexpr char kWriteAnyway[] = "仍要写入";

inline constexpr char kBlockedTitle[] = "无法导入";
inline constexpr char kBlockedAcknowledge[] = "知道了";

inline constexpr char kUnreadableFile[] = "无法读取 docx 文件内容";
inline constexpr char kPreviewFailedPrefix[] = "导入预览失败：";
inline constexpr char kMissingDelta[] = "预览成功但缺少可写入的 Delta，请重试或联系支持。";
inline constexpr char kWriteFailedPrefix[] = "写入";
inline constexpr char kWriteFailedInfix[] = "失败：";

inline constexpr char kPickerTitle[] = "选择 Word 文档";
inline constexpr char kPickerFilter[] = "Word 文档 (*.docx)";
inline constexpr char kDefaultFileName[] = "import.docx";

// Object names tests and the looks find the dialogs by.
inline constexpr char kPreviewDialogKey[] = "docx-import-preview-dialog";
inline constexpr char kBlockedDialogKey[] = "docx-import-blocked-dialog";
inline constexpr char kConfirmKey[] = "docx-import-confirm";
// The spinner beside a field while an import into it runs.
inline constexpr char kImportSpinnerKey[] = "docx-import-spinner";
inline constexpr int kImportSpinnerSize = 16;
inline constexpr char kCancelKey[] = "docx-import-cancel";

// The preview dialog's body width.
inline constexpr int kPreviewBodyWidth = 440;

}  // namespace vorlen::docx_import::style
