#pragma once
// The crash workbench's list: the operator's feedback access, then the first 100 crash issues, and the
// report of one issue to the developers. One per server client, gone with the page that watches it; the
// first build schedules the first load, so the page shows its skeleton first.
#include <qcoro/qcorotask.h>
#include <memory>
#include <optional>
#include <vector>

#include "admin/crash_triage_sheet.h"
#include "client/api_client.h"
#include "frame/state/state.h"
#include "records.h"

namespace vorlen::admin {

struct AdminCrashOpsState {
  bool loading = true;
  bool busy = false;
  std::optional<QString> error;
  std::vector<CrashIssue> issues;
  std::optional<FeedbackUiAccess> access;
};

class AdminCrashOpsController : public state::Notifier<AdminCrashOpsState> {
 public:
  explicit AdminCrashOpsController(ApiClient* client) : client_(client) {}
  ~AdminCrashOpsController() override { *alive_ = false; }

  AdminCrashOpsState build(state::Ref ref) override;
  // Never throws; a failure becomes the state's error.
  QCoro::Task<void> load();
  // The message to show, or none on success; the list is loaded again either way.
  QCoro::Task<std::optional<QString>> reportIssue(CrashIssue issue, CrashTriageResult result);

 private:
  void update(const std::function<void(AdminCrashOpsState&)>& change);
  ApiClient* client_;
  bool scheduled_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

extern const state::Family<ApiClient*, state::NotifierHolder<AdminCrashOpsController>>
    adminCrashOpsControllerProvider;

}  // namespace vorlen::admin
