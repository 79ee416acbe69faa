/*
 * Loads the operator's access and the issues through the server client and publishes each step as
 * a new state for the watching page. After a server call, both coroutines touch the controller
 * only if it still exists, which they learn from a shared flag its destructor sets to false. A
 * report marks the state busy, sends the decision, clears the mark and then loads the list again,
 * failed or not.
 */
#include "admin/crash_ops_controller.h"

#include "admin/admin_error_text.h"
#include "admin/crash_style.h"
#include "client/endpoints.h"
#include "frame/phase/frame_phase.h"

namespace vorlen::admin {

namespace st = crash_style;

AdminCrashOpsState AdminCrashOpsController::build(state::Ref) {
  // Should build() run again, the flag keeps the first load from being scheduled twice.
  if (!scheduled_) {
    scheduled_ = true;
    frame::scheduleMicrotask([this, alive = alive_] {
      // The load runs on by itself and catches its own failures.
      if (*alive) load();
    });
  }
  return AdminCrashOpsState{};
}

// Changes a copy and publishes it whole, so a step that sets several fields is one change. The
// callback runs before update() returns, which is why callers may capture locals by reference.
void AdminCrashOpsController::update(const std::function<void(AdminCrashOpsState&)>& change) {
  if (!mounted()) return;
  AdminCrashOpsState next = state();
  change(next);
  setState(std::move(next));
}

QCoro::Task<void> AdminCrashOpsController::load() {
  // A local copy, because the member goes with the controller while this coroutine is suspended.
  const std::shared_ptr<bool> alive = alive_;
  update([](AdminCrashOpsState& s) {
    s.loading = true;
    s.error.reset();
  });
  try {
    const FeedbackUiAccess access = co_await client_->endpoints().feedback.getMyFeedbackUiAccess();
    if (!*alive) co_return;
    // Without access the issues are not requested at all.
    if (!access.showOpsEntry) {
      update([&access](AdminCrashOpsState& s) {
        s.loading = false;
        s.access = access;
      });
      co_return;
    }
    std::vector<CrashIssue> issues =
        co_await client_->endpoints().telemetryAdmin.getCrashIssueList(std::nullopt, st::kListLimit, 0);
    if (!*alive) co_return;
    update([&](AdminCrashOpsState& s) {
      s.loading = false;
      s.access = access;
      s.issues = std::move(issues);
    });
  } catch (...) {
    if (!*alive) co_return;
    const QString text = failureText(std::current_exception());
    update([&text](AdminCrashOpsState& s) {
      s.loading = false;
      s.error = st::kLoadFailed + text;
    });
  }
}

QCoro::Task<std::optional<QString>> AdminCrashOpsController::reportIssue(CrashIssue issue,
                                                                         CrashTriageResult result) {
  const std::shared_ptr<bool> alive = alive_;
  if (!issue.id || !mounted() || state().busy) co_return std::nullopt;
  update([](AdminCrashOpsState& s) { s.busy = true; });
  std::optional<QString> message;
  try {
    co_await client_->endpoints().telemetryAdmin.reportCrashIssue(issue.id->text(), result.decision,
                                                                  result.tags, result.extraNotes);
  } catch (...) {
    message = st::kReportFailed + failureText(std::current_exception());
  }
  // The reload comes after the try block, since C++ forbids co_await inside a handler.
  if (!*alive) co_return message;
  update([](AdminCrashOpsState& s) { s.busy = false; });
  co_await load();
  co_return message;
}

const state::Family<ApiClient*, state::NotifierHolder<AdminCrashOpsController>>
    adminCrashOpsControllerProvider(QStringLiteral("adminCrashOpsControllerProvider"),
                                    [](ApiClient* const& client) {
                                      return std::make_unique<AdminCrashOpsController>(client);
                                    });

}  // namespace vorlen::admin
