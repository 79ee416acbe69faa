/*
 * Carries out the admin export and edit-lock actions and publishes their progress and outcome as
 * one state object. Each action first checks its input texts and reports a bad one at once, then
 * hands its request to runBusy, which admits one at a time, holds the busy flag and turns
 * exceptions into a message. Actions change state only through update. After an await they consult
 * the shared alive flag before using the controller again, because it may be gone by then.
 */
#include "admin/export_lock_controller.h"

#include <qcoro/qcorofuture.h>
#include <QDateTime>
#include <QtConcurrent>

#include "admin/admin_error_text.h"
#include "admin/admin_inputs.h"
#include "admin/export_lock_style.h"
#include "admin/json_save_dialog.h"
#include "admin/spectrum_export_files.h"
#include "client/endpoints.h"

namespace vorlen::admin {

namespace st = export_style;

namespace {

// The lock is tested first, so a status that is both locked and expired reads as locked. A missing
// session id shows as "-".
QString lockMessage(qint64 id, const AdminSpectrumLockStatus& status) {
  const QString spectrum = QStringLiteral("题谱 ") + QString::number(id);
  if (status.isLocked) {
    return spectrum + QStringLiteral(" 当前被锁定（会话: ") +
           status.activeEditorSessionId.value_or(QStringLiteral("-")) + QStringLiteral("）");
  }
  if (status.isExpired) return spectrum + QStringLiteral(" 存在过期锁记录，可按需强制解锁清理");
  return spectrum + QStringLiteral(" 当前无有效编辑锁");
}

// Uses nothing but its argument, which lets exportBatch run it on a worker thread without touching
// the controller.
QByteArray batchFileContent(const AdminSpectrumExportBatchResponse& answer) {
  return encodeExportFile(buildSpectrumBatchExportFile(answer));
}

}  // namespace

// Applies a change to a copy of the state and publishes the copy, so several fields set in one
// call appear together. Once the controller is unmounted it does nothing.
void AdminExportLockController::update(const std::function<void(AdminExportLockState&)>& change) {
  if (!mounted()) return;
  AdminExportLockState next = state();
  change(next);
  setState(std::move(next));
}

// The switches take effect at the next export: optionsFor reads them when an action starts, and a
// running export keeps the values it captured.
void AdminExportLockController::setIncludeProblemContents(bool on) {
  update([on](AdminExportLockState& s) { s.includeProblemContents = on; });
}
void AdminExportLockController::setIncludeProductInfo(bool on) {
  update([on](AdminExportLockState& s) { s.includeProductInfo = on; });
}
void AdminExportLockController::setIncludeAuthorInfo(bool on) {
  update([on](AdminExportLockState& s) { s.includeAuthorInfo = on; });
}
void AdminExportLockController::setIncludeModeration(bool on) {
  update([on](AdminExportLockState& s) { s.includeModeration = on; });
}
void AdminExportLockController::setMessage(const QString& message) {
  update([&message](AdminExportLockState& s) { s.message = message; });
}

// Combines the switches with an optional subtree. A blank text gives options without a root node,
// while a text that is not a UUID gives none, which the callers report as bad input.
std::optional<AdminSpectrumExportOptions> AdminExportLockController::optionsFor(
    const QString& subtreeText) const {
  AdminSpectrumExportOptions options{.includeProblemContents = state().includeProblemContents,
                                     .includeProductInfo = state().includeProductInfo,
                                     .includeAuthorInfo = state().includeAuthorInfo,
                                     .includeModeration = state().includeModeration};
  const QString subtree = subtreeText.trimmed();
  if (subtree.isEmpty()) return options;
  const auto text = standardUuidText(subtree);
  const auto id = text ? Uuid::parse(*text) : std::nullopt;
  if (!id) return std::nullopt;
  options.rootNodeId = *id;
  return options;
}

// Runs one action under the busy flag. The result is false when the action was not started, when
// it threw, or when the controller went away meanwhile. It is true when the action ended normally,
// even if that action reported a refusal through its own message.
QCoro::Task<bool> AdminExportLockController::runBusy(std::function<QCoro::Task<void>()> action,
                                                     QString fallback, std::function<void()> onFailure) {
  // The coroutine keeps its own reference to the flag, so it can still be read after the
  // controller has been destroyed.
  const std::shared_ptr<bool> alive = alive_;
  // A call made while another action runs is dropped without a message. No await lies between this
  // test and setting busy, so two calls on the UI thread cannot both pass.
  if (!mounted() || state().busy) co_return false;
  update([](AdminExportLockState& s) { s.busy = true; });
  std::exception_ptr failure;
  try {
    // The action's captures live in the function object, not in the coroutine it returns. Taking
    // action by value keeps them in this frame until the await is over.
    auto running = action();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return false;
  if (failure) {
    // onFailure runs while busy is still set; the message and the end of busy then follow in one
    // change.
    if (onFailure) onFailure();
    const QString message = adminErrorText(failure, fallback);
    update([&message](AdminExportLockState& s) {
      s.message = message;
      s.busy = false;
    });
    co_return false;
  }
  update([](AdminExportLockState& s) { s.busy = false; });
  co_return true;
}

// The texts are taken by value because the coroutine outlives the caller's expression. Both are
// checked before runBusy, so bad input is reported without a request.
QCoro::Task<void> AdminExportLockController::exportSingle(QPointer<QWidget> context, QString subtreeText,
                                                          QString idText) {
  if (!mounted()) co_return;
  const auto id = parseSpectrumId(idText);
  if (!id) {
    setMessage(st::kBadSingle);
    co_return;
  }
  const auto options = optionsFor(subtreeText);
  if (!options) {
    setMessage(st::kBadSubtree);
    co_return;
  }
  // Captures the client and the options by value, so the request does not depend on later changes
  // to the state.
  std::function<QCoro::Task<void>()> action = [this, alive = alive_, client = client_, context, id = *id,
                                               options = *options]() -> QCoro::Task<void> {
    const AdminSpectrumExportItem item =
        co_await client->endpoints().adminSpectrumExport.exportSpectrumById(id, options);
    if (!*alive) co_return;
    // The server can answer without an exception and still deliver nothing. Its own error text is
    // shown if it is not blank, otherwise the general one.
    if (!item.success || !item.jsonPayload || item.jsonPayload->isEmpty()) {
      const QString error = item.errorMessage.value_or(QString()).trimmed();
      setMessage(error.isEmpty() ? st::kExportFailed : error);
      co_return;
    }
    auto saving =
        saveJsonWithDialog(context, item.jsonPayload->toUtf8(), bareExportFileName(item.fileName, id));
    const std::optional<QString> path = co_await std::move(saving);
    if (!*alive) co_return;
    // No path means nothing was saved, which is reported as cancelled.
    setMessage(path ? st::kExported + *path : st::kCancelled);
  };
  auto running = runBusy(std::move(action), st::kSingleFallback);
  co_await std::move(running);
}

// Works as exportSingle does, but for a list of ids whose results go into one file.
QCoro::Task<void> AdminExportLockController::exportBatch(QPointer<QWidget> context, QString subtreeText,
                                                         QString batchText) {
  if (!mounted()) co_return;
  const std::vector<qint64> ids = parseSpectrumIdList(batchText);
  // Only a text that yields no id at all stops here.
  if (ids.empty()) {
    setMessage(st::kBadBatch);
    co_return;
  }
  const auto options = optionsFor(subtreeText);
  if (!options) {
    setMessage(st::kBadSubtree);
    co_return;
  }
  std::function<QCoro::Task<void>()> action = [this, alive = alive_, client = client_, context, ids,
                                               options = *options]() -> QCoro::Task<void> {
    const AdminSpectrumExportBatchResponse answer =
        co_await client->endpoints().adminSpectrumExport.exportSpectrumsByIds(ids, options);
    if (!*alive) co_return;
    // The count in the file name comes from the answer's meta, and is 0 when the answer has none.
    const QString name = spectrumBatchFileName(
        qsizetype(answer.meta ? answer.meta->requestedSpectrumIds.size() : 0), QDateTime::currentDateTime());
    // Large documents decode and encode away from the UI thread.
    QFuture<QByteArray> building = QtConcurrent::run(batchFileContent, answer);
    QByteArray content = co_await building;
    if (!*alive) co_return;
    auto saving = saveJsonWithDialog(context, std::move(content), name);
    const std::optional<QString> path = co_await std::move(saving);
    if (!*alive) co_return;
    if (!path) {
      setMessage(st::kCancelled);
      co_return;
    }
    // Single items may fail while the batch as a whole succeeds: the file is saved either way, and
    // the message gives both counts.
    setMessage(QStringLiteral("批量导出完成: 成功 %1 条，失败 %2 条。文件: %3")
                   .arg(answer.meta ? answer.meta->successCount : 0)
                   .arg(answer.meta ? answer.meta->failureCount : 0)
                   .arg(*path));
  };
  auto running = runBusy(std::move(action), st::kBatchFallback);
  co_await std::move(running);
}

QCoro::Task<void> AdminExportLockController::queryLock(QString idText) {
  if (!mounted()) co_return;
  const auto id = parseSpectrumId(idText);
  if (!id) {
    // The old status is cleared along with the message, so it is not taken for the answer to the
    // new input.
    update([](AdminExportLockState& s) {
      s.lockStatus.reset();
      s.message = st::kQueryNeedsId;
    });
    co_return;
  }
  std::function<QCoro::Task<void>()> action = [this, alive = alive_, client = client_,
                                               id = *id]() -> QCoro::Task<void> {
    const AdminSpectrumLockStatus status =
        co_await client->endpoints().adminSpectrumLock.getEditSpectrumLockStatus(id);
    if (!*alive) co_return;
    // Status and message change together, so the text always belongs to the status beside it.
    update([&](AdminExportLockState& s) {
      s.lockStatus = status;
      s.message = lockMessage(id, status);
    });
  };
  // Passed to runBusy for the case of an exception, so a failed query does not leave the previous
  // lock status on display.
  std::function<void()> clearStatus = [this] {
    update([](AdminExportLockState& s) { s.lockStatus.reset(); });
  };
  auto running = runBusy(std::move(action), st::kQueryFallback, std::move(clearStatus));
  co_await std::move(running);
}

// Releases the lock, then reads its status again so the display shows the result. The two steps
// fail differently: an exception from the release goes to runBusy, one from the second read is
// handled here.
QCoro::Task<void> AdminExportLockController::forceUnlock(QString reasonText, QString idText) {
  if (!mounted()) co_return;
  const auto id = parseSpectrumId(idText);
  if (!id) {
    update([](AdminExportLockState& s) {
      s.lockStatus.reset();
      s.message = st::kUnlockNeedsId;
    });
    co_return;
  }
  std::optional<QString> reason;
  // A blank reason is sent as none, not as an empty text.
  if (const QString trimmed = reasonText.trimmed(); !trimmed.isEmpty()) reason = trimmed;
  std::function<QCoro::Task<void>()> action = [this, alive = alive_, client = client_, id = *id,
                                               reason]() -> QCoro::Task<void> {
    // False is an ordinary answer, reported as there being no lock to release.
    const bool released =
        co_await client->endpoints().adminSpectrumLock.forceReleaseEditSpectrumLock(id, reason);
    if (!*alive) co_return;
    const QString done = QStringLiteral("题谱 ") + QString::number(id) +
                         (released ? QStringLiteral(" 强制解锁成功") : QStringLiteral(" 当前无锁可释放"));
    setMessage(done);
    // The release stands even when the status cannot be read again.
    std::optional<AdminSpectrumLockStatus> status;
    // If an exception escaped here, runBusy would replace the message about the release with its
    // fallback error.
    try {
      status = co_await client->endpoints().adminSpectrumLock.getEditSpectrumLockStatus(id);
    } catch (...) {
      status.reset();
    }
    if (!*alive) co_return;
    // A failed read leaves status empty, which also clears the old one, and a note is added to the
    // result already shown.
    update([&](AdminExportLockState& s) {
      s.lockStatus = status;
      if (!status) s.message = done + st::kRefreshFailed;
    });
  };
  std::function<void()> clearStatus = [this] {
    update([](AdminExportLockState& s) { s.lockStatus.reset(); });
  };
  auto running = runBusy(std::move(action), st::kUnlockFallback, std::move(clearStatus));
  co_await std::move(running);
}

// Returns the rows to the caller instead of putting them in the state. None means bad input or a
// request that did not complete; an empty list is a valid answer.
QCoro::Task<std::optional<std::vector<AdminSpectrumNodeSummary>>>
AdminExportLockController::loadNodeSummaries(QString idText) {
  if (!mounted()) co_return std::nullopt;
  const auto id = parseSpectrumId(idText);
  if (!id) {
    setMessage(st::kNodesNeedId);
    co_return std::nullopt;
  }
  // The action returns nothing, so it hands over its rows through this shared vector. It does not
  // use the controller, which is why it needs no alive check of its own.
  auto rows = std::make_shared<std::vector<AdminSpectrumNodeSummary>>();
  std::function<QCoro::Task<void>()> action = [client = client_, id = *id, rows]() -> QCoro::Task<void> {
    *rows = co_await client->endpoints().adminSpectrumExport.getSpectrumNodeSummaries(id);
  };
  auto running = runBusy(std::move(action), st::kNodesFallback);
  const bool ran = co_await std::move(running);
  if (!ran) co_return std::nullopt;
  std::vector<AdminSpectrumNodeSummary> copy = *rows;
  co_return copy;
}

// Keyed by the client pointer, so each client gets a controller with its own state and busy flag.
const state::Family<ApiClient*, state::NotifierHolder<AdminExportLockController>>
    adminExportLockControllerProvider(QStringLiteral("adminExportLockControllerProvider"),
                                      [](ApiClient* const& client) {
                                        return std::make_unique<AdminExportLockController>(client);
                                      });

// Keeps the rows whose title or node id contains the query, ignoring case and surrounding spaces,
// in their original order. A blank query keeps them all.
std::vector<AdminSpectrumNodeSummary> matchNodeSummaries(const std::vector<AdminSpectrumNodeSummary>& rows,
                                                         const QString& query) {
  const QString wanted = query.trimmed().toLower();
  if (wanted.isEmpty()) return rows;
  std::vector<AdminSpectrumNodeSummary> out;
  for (const AdminSpectrumNodeSummary& row : rows) {
    if (row.title.toLower().contains(wanted) || row.nodeId.text().toLower().contains(wanted))
      out.push_back(row);
  }
  return out;
}

}  // namespace vorlen::admin
