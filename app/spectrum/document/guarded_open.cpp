/*
 * Takes the edit lock of a spectrum and opens its editor route only when the lock was granted. An
 * application-wide table admits one open per spectrum; that open starts the progress timer, awaits
 * the checker, closes the progress dialog and then either navigates with the session id or tells
 * the user why not. The checker keeps its own table, so simultaneous checks of one spectrum share
 * a single touch and session id. In both tables the entry goes in before the first wait and comes
 * out before its completion finishes. Neither table has a mutex, so calls belong on one thread.
 */
#include "spectrum/document/guarded_open.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "client/api_client.h"
#include "client/client_errors.h"
#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "frame/errors/error_views.h"
#include "frame/router/router.h"
#include "frame/views/kit_dialog.h"
#include "frame/views/scoped_dialogs.h"
#include "frame/views/themed_label.h"
#include "runtime/uuid.h"
#include "spectrum/document/completion.h"
#include "spectrum/document/edit_lock.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/notice_dialog.h"

namespace vorlen::spectrum {

// The state shared by the running check and those waiting for it. The result must be stored before
// the completion finishes, as waiters read it right after waking.
struct MindmapOpenLockChecker::Pending {
  Completion completion;
  MindmapOpenLockResult result;
};

namespace {

// Carries no outcome: a waiter learns only that the open has ended.
struct OpenInFlight {
  Completion completion;
};

// One table for the whole application: spectrum id to the open running for it.
std::map<qint64, std::shared_ptr<OpenInFlight>>& opensInFlight() {
  static std::map<qint64, std::shared_ptr<OpenInFlight>> table;
  return table;
}

QWidget* progressDialogContent() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("mindmapOpenProgress"));
  auto* layout = new QVBoxLayout(box);
  auto* spinner = new QProgressBar(box);
  // An empty range makes the bar a busy indicator without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedHeight(4);
  layout->addWidget(spinner);
  layout->addSpacing(16);
  auto* text = new views::ThemedLabel(QStringLiteral("正在准备打开题谱，请稍候"), views::TextRole::foreground,
                                      views::TextSize::body14, box);
  layout->addWidget(text);
  return new views::KitDialog(QString(), box, {});
}

QCoro::Task<void> showLockConflictDialog(QPointer<QWidget> context) {
  co_await showNoticeDialog(context, QStringLiteral("无法编辑"),
                            QStringLiteral("检测到题谱在打开后未被关闭，目前题库仍处于锁定状态。"),
                            QStringLiteral("确定"), QStringLiteral("mindmapLockConflictDialog"));
}

void toastIfMounted(const QPointer<QWidget>& context, const QString& text) {
  // The QPointer turns null when the widget is destroyed, so a toast due after a wait is dropped
  // if its page has gone.
  if (context) errors::ErrorToast::show(context, text);
}

// The server knows no such spectrum of the caller's, or refuses it: the open says so, not that the lock
// could not be checked.
bool isUnknownSpectrum(const std::exception_ptr& error) {
  const auto missing = [](ErrorType type) {
    return type == ErrorType::NotFoundError || type == ErrorType::ForbiddenError;
  };
  try {
    // Rethrown to sort it by type. A wire exception counts only through the server record it
    // carries, while a failed call without a record is judged by its HTTP status.
    std::rethrow_exception(error);
  } catch (const WireException& e) {
    if (const ServerException* record = e.as<ServerException>()) return missing(record->errorType);
  } catch (const ServerException& e) {
    return missing(e.errorType);
  } catch (const ServerCallException& e) {
    return e.statusCode() == 404 || e.statusCode() == 403;
  } catch (...) {
  }
  return false;
}

}  // namespace

QString textOf(MindmapOpenLockStatus status) {
  // Indexed by the enum's value, so the names must follow the declaration order, and a new status
  // needs its name here or the access runs past the array.
  static const char* const names[] = {"granted", "conflict", "networkError", "unknownError", "notFound"};
  return QStringLiteral("MindmapOpenLockStatus.") + QLatin1String(names[int(status)]);
}

MindmapOpenLockChecker::MindmapOpenLockChecker(Touch touch) : touch_(std::move(touch)) {}
MindmapOpenLockChecker::~MindmapOpenLockChecker() = default;

// Turns a failed touch into a status instead of letting it throw, and returns the session id with
// every status.
QCoro::Task<MindmapOpenLockResult> MindmapOpenLockChecker::tryAcquireEditLock(QString sessionId,
                                                                              qint64 spectrumId) {
  // A copy in the coroutine's frame, so the callable survives even if the checker is destroyed
  // while the touch is suspended.
  Touch touch = touch_;
  try {
    co_await touch(spectrumId, sessionId);
    co_return MindmapOpenLockResult{MindmapOpenLockStatus::granted, sessionId};
  } catch (...) {
    // Tested before the general classification, whose kinds handled below include none for an
    // unknown or refused spectrum.
    if (isUnknownSpectrum(std::current_exception()))
      co_return MindmapOpenLockResult{MindmapOpenLockStatus::notFound, sessionId};
    switch (classifyEditLockError(std::current_exception()).kind) {
      case MindmapLockFailureKind::conflict:
        co_return MindmapOpenLockResult{MindmapOpenLockStatus::conflict, sessionId};
      case MindmapLockFailureKind::network:
        co_return MindmapOpenLockResult{MindmapOpenLockStatus::networkError, sessionId};
      case MindmapLockFailureKind::unknown:
        break;
    }
    co_return MindmapOpenLockResult{MindmapOpenLockStatus::unknownError, sessionId};
  }
}

QCoro::Task<MindmapOpenLockResult> MindmapOpenLockChecker::checkEditLockOnce(qint64 spectrumId) {
  if (const auto it = inFlight_.find(spectrumId); it != inFlight_.end()) {
    // An own share is needed, since the table entry is already erased when this waiter resumes.
    std::shared_ptr<Pending> pending = it->second;
    co_await pending->completion.wait();
    co_return pending->result;
  }
  auto pending = std::make_shared<Pending>();
  inFlight_[spectrumId] = pending;
  // The checker may go while the touch runs: nothing below touches it after the wait but the table,
  // which the holder keeps alive as long as the checker.
  const QString sessionId = Uuid::generate().text();
  // A failed touch arrives here as a result, not as an exception, so the cleanup below still runs
  // and the waiters are released.
  pending->result = co_await tryAcquireEditLock(sessionId, spectrumId);
  if (const auto it = inFlight_.find(spectrumId); it != inFlight_.end() && it->second == pending)
    inFlight_.erase(it);
  pending->completion.finish();
  co_return pending->result;
}

const state::Holder<std::shared_ptr<MindmapOpenLockChecker>> mindmapOpenLockCheckerProvider(
    QStringLiteral("mindmapOpenLockCheckerProvider"),
    [](state::Ref ref) {
      ApiClient* client = ref.watch(app_state::serverAccessProvider).client;
      return std::make_shared<MindmapOpenLockChecker>(
          [client](qint64 spectrumId, QString sessionId) -> QCoro::Task<bool> {
            // Thrown inside the touch rather than while the provider builds, so a missing client
            // surfaces as a refused lock status.
            if (!client) throw state::StateError(QStringLiteral("No server client"));
            co_return co_await client->endpoints().spectrum.touchEditSpectrumLock(spectrumId, sessionId);
          });
    },
    state::Life::keepAlive);

QCoro::Task<void> runGuardedMindmapOpen(QPointer<QWidget> context,
                                        std::shared_ptr<MindmapOpenLockChecker> checker, qint64 spectrumId,
                                        GuardedOpenOptions options) {
  // Checked before anything is awaited, so a wrong call fails without having taken a lock.
  if (options.onGrantedBeforeRoute && !options.router) {
    throw state::StateError(QStringLiteral(
        "navigateToMindmapEditGuarded requires explicit router when onGrantedBeforeRoute is used."));
  }
  const bool routerGiven = options.router;
  // Looked up now, while the context is still there; the QPointer notices if the router is
  // destroyed during the check.
  QPointer<router::Router> router = options.router ? options.router : QPointer(router::Router::of(context));
  // Shared by the timer callback, the dialog builder and closeProgress. The inner pointer turns
  // null by itself once the dialog content is destroyed.
  auto progress = std::make_shared<QPointer<QWidget>>();
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [progress, context] {
    if (!context || *progress) return;
    auto showing = views::showScopedDialog<bool>(
        context,
        [progress] {
          QWidget* content = progressDialogContent();
          *progress = content;
          return content;
        },
        false);
    // The dialog ends when the check does; its own end needs no waiting here.
    [](QCoro::Task<std::optional<bool>> task) -> QCoro::Task<void> {
      // The task is a parameter and so lives in this coroutine's own frame, not in the timer
      // callback, which returns at the first suspension.
      co_await std::move(task);
    }(std::move(showing));
  });
  timer.start(kOpenProgressDelayMs);
  // Stopping the timer comes first: a check done after 300 ms never shows the dialog, while one
  // done after 700 ms closes the dialog shown at 500 ms.
  auto closeProgress = [&] {
    timer.stop();
    if (*progress) views::closeScopedDialog(*progress, false);
  };
  MindmapOpenLockResult result;
  try {
    result = co_await checker->checkEditLockOnce(spectrumId);
  } catch (...) {
    closeProgress();
    toastIfMounted(context, QString::fromUtf8(kCheckFailedText));
    co_return;
  }
  // Closed before the outcome is handled, so that a conflict notice does not have to share the
  // screen with the progress dialog.
  closeProgress();
  if (result.status != MindmapOpenLockStatus::granted) {
    co_await tellMindmapOpenRefused(context, result.status);
    co_return;
  }
  // A vanished context cancels the navigation only if the router was found through it; a router
  // given by the caller works without the widget.
  if (!routerGiven && !context) co_return;
  if (!router) co_return;
  // The order is fixed: this callback, then the route change, then afterRoute. A refused open runs
  // neither callback.
  if (options.onGrantedBeforeRoute) options.onGrantedBeforeRoute();
  MindmapEditorRouteExtra extra{.editorSessionId = result.editorSessionId,
                                .mode = MindmapEditorMode::editable};
  if (options.replace) {
    router->replace(mindmapRoutePath(spectrumId), extra);
  } else {
    router->push(mindmapRoutePath(spectrumId), extra);
  }
  if (options.afterRoute) options.afterRoute();
}

QCoro::Task<void> tellMindmapOpenRefused(QPointer<QWidget> context, MindmapOpenLockStatus status) {
  switch (status) {
    case MindmapOpenLockStatus::granted:
      break;
    case MindmapOpenLockStatus::conflict:
      if (context) co_await showLockConflictDialog(context);
      break;
    case MindmapOpenLockStatus::networkError:
      toastIfMounted(context, QStringLiteral("网络异常，无法检查编辑锁状态"));
      break;
    case MindmapOpenLockStatus::unknownError:
      toastIfMounted(context, QStringLiteral("无法检查编辑锁状态"));
      break;
    case MindmapOpenLockStatus::notFound:
      toastIfMounted(context, QStringLiteral("题谱不存在或暂无访问权限"));
      break;
  }
}

bool guardedOpenInFlight(qint64 spectrumId) {
  return opensInFlight().count(spectrumId) != 0;
}

// A call that finds an open running only waits for it: its own options are not used, so its
// callbacks do not run and no second route is opened.
QCoro::Task<void> navigateToMindmapEditGuarded(QPointer<QWidget> context,
                                               std::shared_ptr<MindmapOpenLockChecker> checker,
                                               qint64 spectrumId, GuardedOpenOptions options) {
  auto& table = opensInFlight();
  if (const auto it = table.find(spectrumId); it != table.end()) {
    std::shared_ptr<OpenInFlight> running = it->second;
    co_await running->completion.wait();
    co_return;
  }
  auto open = std::make_shared<OpenInFlight>();
  table[spectrumId] = open;
  try {
    co_await runGuardedMindmapOpen(context, std::move(checker), spectrumId, std::move(options));
  } catch (...) {
    // Failure needs the same cleanup as success. Without it the waiters would never wake, and
    // guardedOpenInFlight would go on reporting the spectrum as being opened.
    if (const auto it = table.find(spectrumId); it != table.end() && it->second == open) table.erase(it);
    open->completion.finish();
    throw;
  }
  if (const auto it = table.find(spectrumId); it != table.end() && it->second == open) table.erase(it);
  open->completion.finish();
}

}  // namespace vorlen::spectrum
