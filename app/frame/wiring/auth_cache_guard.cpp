/*
 * Follows the signed-in user's id and queues tasks on one chain as it changes: a switch task when
 * a known user is replaced or signs out, and a bind task for whoever is signed in. install()
 * records the current user and connects before it queues the initial bind. Each change is then
 * compared with the last id seen. Empty tasks are skipped.
 */
#include "frame/wiring/auth_cache_guard.h"

#include "frame/helpers/app_log.h"
#include "session_manager.h"

namespace vorlen {

namespace {
std::optional<QString> authUserIdOf(const SessionManager& session) {
  if (const auto& signIn = session.signedInUser()) return signIn->authUserId.text();
  return std::nullopt;
}

void logGuardFailure(std::exception_ptr error) {
  appLog(QStringLiteral("[AuthCacheGuard] guard task failed: ") + errorText(error));
  const QString trace = stackTraceOf(error);
  if (!trace.isEmpty()) appLog(trace);
}
}  // namespace

AuthCacheGuardTasks AuthCacheGuardTasks::loggingOnly() {
  AuthCacheGuardTasks t;
  // These coroutines capture nothing and take their arguments by value, so their frames hold all
  // they use.
  t.onSwitch = [](QString previous, std::optional<QString> next) -> QCoro::Task<void> {
    appLog(QStringLiteral("[AuthCacheGuard] account switch %1 -> %2")
               .arg(previous, next.value_or(QStringLiteral("none"))));
    co_return;
  };
  t.bind = [](QString userId) -> QCoro::Task<void> {
    appLog(QStringLiteral("[AuthCacheGuard] bind ") + userId);
    co_return;
  };
  t.initialBind = t.bind;
  return t;
}

AuthCacheGuard::AuthCacheGuard(SessionManager& session, AuthCacheGuardTasks tasks)
    : session_(session), tasks_(std::move(tasks)), chain_(&logGuardFailure) {}

std::unique_ptr<AuthCacheGuard> AuthCacheGuard::install(SessionManager& session, AuthCacheGuardTasks tasks) {
  std::unique_ptr<AuthCacheGuard> guard(new AuthCacheGuard(session, std::move(tasks)));
  AuthCacheGuard* self = guard.get();
  // Recorded before connecting, so the first signal is compared with the user present at install.
  self->lastSeen_ = authUserIdOf(session);
  connect(&session, &SessionManager::signedInUserChanged, self, [self] { self->onSessionChanged(); });
  if (self->lastSeen_ && self->tasks_.initialBind) {
    // The task and id are copied into the closure, so a queued entry doesn't depend on lastSeen_,
    // which may have moved on.
    self->chain_.enqueue([initial = self->tasks_.initialBind, id = *self->lastSeen_] { return initial(id); });
  }
  return guard;
}

void AuthCacheGuard::onSessionChanged() {
  const std::optional<QString> next = authUserIdOf(session_);
  // The switch is queued before the bind. From "7" to "9" this queues onSwitch("7", "9"), then
  // bind("9"); signing out from "7" queues only onSwitch("7", none); signing in from none queues
  // only bind.
  if (lastSeen_ && next != lastSeen_ && tasks_.onSwitch) {
    chain_.enqueue([task = tasks_.onSwitch, previous = *lastSeen_, next] { return task(previous, next); });
  }
  // Not limited to changes of id: a signal for the same user queues bind again, so the task must
  // bear repeated calls.
  if (next && tasks_.bind) chain_.enqueue([task = tasks_.bind, id = *next] { return task(id); });
  lastSeen_ = next;
}

}  // namespace vorlen
