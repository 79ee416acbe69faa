#pragma once
// Whether the signed-in account has a bound phone: asked once per account, again on demand, with
// answers for an account that is no longer signed in dropped.
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QTimer>
#include <optional>

#include "account/account_context.h"

namespace vorlen::account {

struct AuthGateState {
  std::optional<bool> isPhoneBound;  // none: no answer yet, or no session
  bool checking = false;
  int version = 0;
  bool operator==(const AuthGateState&) const = default;
};

class AuthGate : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCheckTimeoutMs = 10000;

  AuthGate(ApiClient* client, SessionManager* session, QObject* parent = nullptr);

  const AuthGateState& state() const { return state_; }
  // Asks the server unless a check runs; with force a running check is waited for and repeated when the
  // account changed meanwhile. Never throws.
  QCoro::Task<void> refreshPhoneBound(bool force = false);
  // The check after a sign-in: forced and waited for.
  QCoro::Task<void> refreshAfterSignIn() { return refreshPhoneBound(true); }

 signals:
  void stateChanged();
  // A pending check ended (answer, failure or time-out).
  void checkFinished();

 private:
  void onSessionChanged();
  void emitState(bool checking, std::optional<bool> bound, bool force = false);
  QCoro::Task<void> runCheck(QString key);
  void finishCheck(quint64 id);

  ApiClient* client_;
  SessionManager* session_;
  AuthGateState state_;
  std::optional<QString> rememberedKey_;
  // The pending check: its id and the session key it was started for.
  std::optional<quint64> pendingId_;
  std::optional<QString> pendingKey_;
  quint64 nextCheckId_ = 1;
};

}  // namespace vorlen::account
