#pragma once
// The two dialogs of a Word import: the preview of the server's answer, with the write button only when
// writing is allowed, and the notice that the import cannot go on.
#include <qcoro/qcorotask.h>
#include <QString>

#include "records.h"

class QWidget;

namespace vorlen::docx_import {

QString previewDialogTitle(DocImportPreviewStatus status);
// "确认写入" for success, "仍要写入" for needsReview; none for the failing statuses.
std::optional<QString> writeButtonLabel(DocImportPreviewStatus status);

// True only when the author pressed the write button; cancelling or dismissing answers false.
QCoro::Task<bool> showDocImportPreviewDialog(bool writable, QWidget* context,
                                             DocImportPreviewResponse response);
// "无法导入" with the message and "知道了".
QCoro::Task<void> showDocImportBlockedDialog(QWidget* context, QString message);

}  // namespace vorlen::docx_import
