#pragma once
// What the balance credit console decides without the server: the typed amount in hundredths, whether a
// preview allows the apply, and the lines of its two reports.
#include <QString>
#include <optional>

#include "records.h"

namespace vorlen::admin {

// Whole credits as hundredths: none for an empty text, anything but a whole number above 0, or an
// amount whose hundredths do not fit a signed 64-bit integer.
std::optional<qint64> parseCreditAmountHundredths(const QString& text);

bool creditApplyReady(const std::optional<AdminUserBalanceCreditPreviewResult>& preview);
QString creditPreviewReport(const AdminUserBalanceCreditPreviewResult& preview);
QString creditApplyReport(const AdminUserBalanceCreditApplyResult& result);
QString creditNoteLabel(AdminUserBalanceCreditNote note);

}  // namespace vorlen::admin
