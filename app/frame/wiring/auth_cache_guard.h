#pragma once
// Binds the cached phone password to the signed-in account: on every change of the signed-in account
// (sign-out, switch) the switch task runs, and each signed-in account gets a bind task. The tasks run
// one at a time in the order of the changes, so the guard's preference writes keep that order.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "frame/wiring/serial_task_chain.h"

namespace vorlen {

class SessionManager;

struct AuthCacheGuardTasks {
  // The previous and the new account id (none: signed out).
  std::function<QCoro::Task<void>(QString previousUserId, std::optional<QString> nextUserId)> onSwitch;
  std::function<QCoro::Task<void>(QString userId)> bind;
  std::function<QCoro::Task<void>(QString userId)> initialBind;

  // Tasks that only log what they would do; the accounts module supplies the real ones.
  static AuthCacheGuardTasks loggingOnly();
};

class AuthCacheGuard : public QObject {
  Q_OBJECT
 public:
  // Listens to the session from now on; queues the initial bind when someone is signed in already.
  static std::unique_ptr<AuthCacheGuard> install(SessionManager& session, AuthCacheGuardTasks tasks);

  const std::optional<QString>& lastSeenUserId() const { return lastSeen_; }
  SerialTaskChain& chain() { return chain_; }

 private:
  AuthCacheGuard(SessionManager& session, AuthCacheGuardTasks tasks);
  void onSessionChanged();

  SessionManager& session_;
  AuthCacheGuardTasks tasks_;
  SerialTaskChain chain_;
  std::optional<QString> lastSeen_;
};

}  // namespace vorlen
