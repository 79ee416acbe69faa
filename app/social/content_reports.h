#pragma once
// The user's content reports and the sending of a new one, with the labels and time form the report
// pages show.
#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <vector>

#include "frame/state/state.h"
#include "records.h"
#include "social/content_report_target.h"

class QWidget;

namespace vorlen::social {

// The reasons in the order the submit page offers them.
const std::vector<UgcReportReason>& reportReasons();
QString ugcReportReasonLabel(UgcReportReason reason);
QString ugcReportStatusLabel(UgcReportStatus status);
// "2025/03/07 09:05", in local time.
QString formatReportTime(const Timestamp& time);

class MyUgcReports : public state::AsyncNotifier<std::vector<UgcContentReport>> {
 public:
  static constexpr qint64 kLimit = 20;
  QCoro::Task<std::vector<UgcContentReport>> build(state::Ref ref) override;
  // Loads the list again; a failure while a list is shown is logged and rethrown, the list staying.
  QCoro::Task<void> refresh();

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
// The user's reports in the server's order (the first 20).
extern const state::AsyncNotifierHolder<MyUgcReports> myUgcReportsProvider;

// The request of a report: the target as it is held, the note trimmed (none when blank).
CreateUgcReportRequest reportRequestOf(const QString& note, UgcReportReason reason,
                                       const UgcReportTarget& target);

// Holds nothing of its own (its value is always true): it only sends.
class UgcReportSubmit : public state::AsyncNotifier<bool> {
 public:
  QCoro::Task<bool> build(state::Ref) override { co_return true; }
  // Sends the report. A failure is shown as a toast over the context and rethrown.
  QCoro::Task<void> submit(QString note, UgcReportReason reason, UgcReportTarget target, QWidget* context);
};
extern const state::AsyncNotifierHolder<UgcReportSubmit> ugcReportSubmitProvider;

}  // namespace vorlen::social
