#pragma once
// One crash issue at /admin/crash/:issueId: the issue with its notes and its first ten samples, notes,
// status changes, the report to the developers and the linked feedback case. The route's id text is
// used only when it is a UUID (sent in lower case); every write loads the whole issue again.
#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>
#include <vector>

#include "admin/crash_triage_sheet.h"
#include "client/api_client.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::admin {

struct AdminCrashDetailState {
  bool loading = true;
  bool busy = false;
  bool sendingNote = false;
  std::optional<QString> error;
  std::optional<CrashIssue> issue;
  std::vector<CrashLog> samples;
};

struct AdminCrashDetailArgs {
  ApiClient* client = nullptr;
  QString issueId;  // as the route gave it
  bool operator==(const AdminCrashDetailArgs&) const = default;
};

class AdminCrashDetailController : public state::Notifier<AdminCrashDetailState> {
 public:
  explicit AdminCrashDetailController(AdminCrashDetailArgs args);
  ~AdminCrashDetailController() override { *alive_ = false; }

  AdminCrashDetailState build(state::Ref ref) override;
  // The id sent to the server; none when the route's text is no UUID.
  const std::optional<QString>& issueId() const { return id_; }

  // Never throws.
  QCoro::Task<void> load();
  // Each gives the message to show, or none.
  QCoro::Task<std::optional<QString>> appendNote(QString text);
  QCoro::Task<std::optional<QString>> setStatus(CrashIssueStatus status);
  QCoro::Task<std::optional<QString>> report(CrashTriageResult result);
  // The linked case; its failures pass to the caller.
  QCoro::Task<std::optional<Uuid>> linkedFeedbackCaseId();

 private:
  void update(const std::function<void(AdminCrashDetailState&)>& change);
  // Runs the write under the flag, loads again in every case, and gives the failure's message.
  QCoro::Task<std::optional<QString>> write(bool AdminCrashDetailState::*flag, QString failurePrefix,
                                            std::function<QCoro::Task<void>()> send);

  AdminCrashDetailArgs args_;
  std::optional<QString> id_;
  bool scheduled_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::Family<AdminCrashDetailArgs, state::NotifierHolder<AdminCrashDetailController>>
    adminCrashDetailControllerProvider;

}  // namespace vorlen::admin
