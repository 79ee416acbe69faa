/*
 * Loads one crash issue and sends the writes made on it. The first build schedules load, which
 * asks for the issue and then its samples and puts both into the state in one step. appendNote,
 * setStatus and report each wrap their request in a closure and pass it to write, which raises a
 * flag, sends, runs load again and lowers the flag. The coroutines may outlive the controller, so
 * load and write hold their own copy of alive_, which the destructor turns false.
 */
#include "admin/crash_detail_controller.h"

#include "admin/admin_error_text.h"
#include "admin/admin_inputs.h"
#include "admin/crash_style.h"
#include "client/endpoints.h"
#include "frame/phase/frame_phase.h"

namespace vorlen::admin {

namespace st = crash_style;

AdminCrashDetailController::AdminCrashDetailController(AdminCrashDetailArgs args)
    : args_(std::move(args)), id_(standardUuidText(args_.issueId)) {}

AdminCrashDetailState AdminCrashDetailController::build(state::Ref) {
  // scheduled_ keeps a second build from loading again. The microtask lets build return the first
  // state before load, through update, reads and replaces it.
  if (!scheduled_) {
    scheduled_ = true;
    frame::scheduleMicrotask([this, alive = alive_] {
      // The load runs on by itself and catches its own failures.
      if (*alive) load();
    });
  }
  return AdminCrashDetailState{};
}

void AdminCrashDetailController::update(const std::function<void(AdminCrashDetailState&)>& change) {
  if (!mounted()) return;
  AdminCrashDetailState next = state();
  change(next);
  setState(std::move(next));
}

QCoro::Task<void> AdminCrashDetailController::load() {
  const std::shared_ptr<bool> alive = alive_;
  if (!id_) {
    const QString text = st::kBadId + args_.issueId;
    update([&text](AdminCrashDetailState& s) {
      s.loading = false;
      s.error = text;
      s.issue.reset();
    });
    co_return;
  }
  // The old issue and samples stay in the state while loading, so a refresh can keep them on
  // screen; a failure then drops the issue.
  update([](AdminCrashDetailState& s) {
    s.loading = true;
    s.error.reset();
  });
  try {
    CrashIssue issue = co_await args_.client->endpoints().telemetryAdmin.getCrashIssueDetail(*id_);
    if (!*alive) co_return;
    std::vector<CrashLog> samples =
        co_await args_.client->endpoints().telemetryAdmin.getCrashIssueLogs(*id_, st::kSampleLimit, 0);
    if (!*alive) co_return;
    update([&](AdminCrashDetailState& s) {
      s.loading = false;
      s.issue = std::move(issue);
      s.samples = std::move(samples);
    });
  } catch (...) {
    if (!*alive) co_return;
    const QString text = st::kDetailFailed + failureText(std::current_exception());
    update([&text](AdminCrashDetailState& s) {
      s.loading = false;
      s.error = text;
      s.issue.reset();
    });
  }
}

QCoro::Task<std::optional<QString>> AdminCrashDetailController::write(
    bool AdminCrashDetailState::*flag, QString failurePrefix, std::function<QCoro::Task<void>()> send) {
  const std::shared_ptr<bool> alive = alive_;
  update([flag](AdminCrashDetailState& s) { s.*flag = true; });
  std::optional<QString> message;
  try {
    auto sending = send();
    co_await std::move(sending);
  } catch (...) {
    message = failurePrefix + failureText(std::current_exception());
  }
  if (!*alive) co_return message;
  // The load follows a failed send too, and the flag stays set until it ends. The message of the
  // send is returned even when this load succeeds; a failure of the load itself goes into the
  // state's error instead.
  co_await load();
  if (!*alive) co_return message;
  update([flag](AdminCrashDetailState& s) { s.*flag = false; });
  co_return message;
}

QCoro::Task<std::optional<QString>> AdminCrashDetailController::appendNote(QString text) {
  if (!id_) co_return st::kBadIdShort;
  // An unmounted controller answers as if a note were being sent, and state() is not read then.
  // Past this point "  a b " is sent as "a b", and blanks alone send nothing.
  if (!mounted() || state().sendingNote) co_return st::kSending;
  const QString content = text.trimmed();
  if (content.isEmpty()) co_return st::kNoteEmpty;
  // The closure copies the client pointer, the id and the text, so the request reads nothing from
  // the controller, which may go while it runs.
  std::function<QCoro::Task<void>()> send = [client = args_.client, id = *id_,
                                             content]() -> QCoro::Task<void> {
    co_await client->endpoints().telemetryAdmin.appendCrashIssueNote(id, content);
  };
  auto writing = write(&AdminCrashDetailState::sendingNote, st::kNoteFailed, std::move(send));
  co_return co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> AdminCrashDetailController::setStatus(CrashIssueStatus status) {
  if (!id_) co_return st::kBadIdShort;
  // While busy, a second change is dropped without a message, where appendNote would answer
  // kSending.
  if (!mounted() || state().busy) co_return std::nullopt;
  std::function<QCoro::Task<void>()> send = [client = args_.client, id = *id_,
                                             status]() -> QCoro::Task<void> {
    co_await client->endpoints().telemetryAdmin.updateCrashIssueStatus(id, status);
  };
  auto writing = write(&AdminCrashDetailState::busy, st::kStatusFailed, std::move(send));
  co_return co_await std::move(writing);
}

QCoro::Task<std::optional<QString>> AdminCrashDetailController::report(CrashTriageResult result) {
  if (!id_) co_return st::kBadIdShort;
  std::function<QCoro::Task<void>()> send = [client = args_.client, id = *id_,
                                             result]() -> QCoro::Task<void> {
    co_await client->endpoints().telemetryAdmin.reportCrashIssue(id, result.decision, result.tags,
                                                                 result.extraNotes);
  };
  auto writing = write(&AdminCrashDetailState::busy, crash_style::kReportFailed, std::move(send));
  co_return co_await std::move(writing);
}

QCoro::Task<std::optional<Uuid>> AdminCrashDetailController::linkedFeedbackCaseId() {
  if (!id_) co_return std::nullopt;
  co_return co_await args_.client->endpoints().telemetryAdmin.getLinkedFeedbackCaseId(*id_);
}

const state::Family<AdminCrashDetailArgs, state::NotifierHolder<AdminCrashDetailController>>
    adminCrashDetailControllerProvider(QStringLiteral("adminCrashDetailControllerProvider"),
                                       [](const AdminCrashDetailArgs& args) {
                                         return std::make_unique<AdminCrashDetailController>(args);
                                       });

}  // namespace vorlen::admin
