/*
 * Loads the signed-in user's reports, turns enum values and times into display text, and sends new
 * reports. One notifier holds the list, another only sends; sending does not touch the list, so a
 * new report appears there only after a refresh or rebuild. Both work across a network wait,
 * during which the notifier or the page that started it may go away.
 */
#include "social/content_reports.h"

#include <QPointer>
#include <QWidget>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/app_error.h"
#include "social/social_log.h"

namespace vorlen::social {

using state::AsyncValue;
using Reports = std::vector<UgcContentReport>;

const std::vector<UgcReportReason>& reportReasons() {
  static const std::vector<UgcReportReason> order{UgcReportReason::harmfulToMinor, UgcReportReason::bullying,
                                                  UgcReportReason::infringement, UgcReportReason::illegal,
                                                  UgcReportReason::other};
  return order;
}

QString ugcReportReasonLabel(UgcReportReason reason) {
  switch (reason) {
    case UgcReportReason::harmfulToMinor:
      return QStringLiteral("危害未成年人");
    case UgcReportReason::bullying:
      return QStringLiteral("欺凌/骚扰");
    case UgcReportReason::infringement:
      return QStringLiteral("侵权");
    case UgcReportReason::illegal:
      return QStringLiteral("违法违规");
    // Leaves the switch for the shared return, which also answers a value outside the enum.
    // Without a default branch, compilers can warn when a new enumerator has no label.
    case UgcReportReason::other:
      break;
  }
  return QStringLiteral("其它");
}

QString ugcReportStatusLabel(UgcReportStatus status) {
  switch (status) {
    case UgcReportStatus::submitted:
      return QStringLiteral("已提交");
    case UgcReportStatus::underReview:
      return QStringLiteral("审核中");
    case UgcReportStatus::resolved:
      return QStringLiteral("已处理");
    case UgcReportStatus::rejected:
      break;
  }
  return QStringLiteral("已驳回");
}

QString formatReportTime(const Timestamp& time) {
  return time.toQDateTime().toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QCoro::Task<Reports> MyUgcReports::build(state::Ref ref) {
  const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
  // Signed out counts as an empty list, not as an error, and requireClient is not reached.
  if (!access.signedIn()) co_return Reports{};
  co_return co_await access.requireClient().endpoints().ugcReport.listMyReports(kLimit, 0);
}

QCoro::Task<void> MyUgcReports::refresh() {
  // Lives in the coroutine's frame and expires with the notifier, so it can still be asked after
  // the wait when the notifier itself may be destroyed.
  const std::weak_ptr<int> alive = life_;
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  Reports reports;
  // When signed out the request is skipped and the empty list goes into the state below, replacing
  // reports loaded earlier.
  if (access.signedIn()) {
    try {
      reports = co_await access.requireClient().endpoints().ugcReport.listMyReports(kLimit, 0);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      // The order matters: mounted() is a call on this object, so alive has to be tested first.
      // With the notifier gone there is no state to set, and the error goes to the caller alone.
      if (alive.expired() || !mounted()) throw;
      if (state().hasValue()) {
        logFailure(QStringLiteral("my ugc reports refresh failed: "), error);
        throw;
      }
      // With no list to keep, the error becomes the state and the task ends normally. A caller
      // therefore can't take a quiet end as proof that the list was loaded.
      setState(AsyncValue<Reports>::failure(error));
      co_return;
    }
  }
  if (alive.expired() || !mounted()) co_return;
  setState(AsyncValue<Reports>::data(std::move(reports)));
}

const state::AsyncNotifierHolder<MyUgcReports> myUgcReportsProvider(QStringLiteral("myUgcReportsProvider"));

CreateUgcReportRequest reportRequestOf(const QString& note, UgcReportReason reason,
                                       const UgcReportTarget& target) {
  CreateUgcReportRequest request;
  request.targetType = target.type;
  request.targetIntId = target.intId;
  request.targetNodeId = target.nodeId;
  request.targetPath = target.path;
  request.targetDisplayTitle = target.title;
  request.reason = reason;
  const QString detail = note.trimmed();
  if (!detail.isEmpty()) request.detail = detail;
  return request;
}

// The note and target are taken by value, since a coroutine keeps its parameters in its frame
// while a reference could dangle across the wait.
QCoro::Task<void> UgcReportSubmit::submit(QString note, UgcReportReason reason, UgcReportTarget target,
                                          QWidget* context) {
  // The page may be closed while the request runs; the pointer is then null instead of dangling.
  QPointer<QWidget> shownOn(context);
  const app_state::ServerAccess access = ref().read(app_state::serverAccessProvider);
  const CreateUgcReportRequest request = reportRequestOf(note, reason, target);
  try {
    // requireClient stands inside the try so that an exception from it is reported like a failed
    // request. Nothing after the wait uses the notifier, so no life check like the one in refresh
    // is needed.
    co_await access.requireClient().endpoints().ugcReport.submitReport(request);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    errors::reportAppError(error, std::nullopt, QStringLiteral("ugcContentReport.submit"),
                           errors::ErrorDisplayMode::toast, shownOn.data());
    // Without the rethrow the caller would take the report as sent.
    throw;
  }
}

const state::AsyncNotifierHolder<UgcReportSubmit> ugcReportSubmitProvider(
    QStringLiteral("ugcReportSubmitProvider"));

}  // namespace vorlen::social
