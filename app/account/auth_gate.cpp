/*
 * Tracks whether the signed-in account has a bound phone. A session change compares the new
 * session key with the remembered one, resets the state if they differ and asks again through
 * refreshPhoneBound. One check at most is pending, and its outcome reaches the state only while
 * the session key is still the one it started with.
 */
#include "account/auth_gate.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>
#include <memory>

#include "endpoints.h"

namespace vorlen::account {

AuthGate::AuthGate(ApiClient* client, SessionManager* session, QObject* parent)
    : QObject(parent), client_(client), session_(session) {
  connect(session_, &SessionManager::signedInUserChanged, this, &AuthGate::onSessionChanged);
  if (const auto key = currentSessionKey(*session_)) {
    rememberedKey_ = key;
    state_ = AuthGateState{.isPhoneBound = std::nullopt, .checking = true, .version = 0};
    refreshPhoneBound(false);
  }
}

void AuthGate::emitState(bool checking, std::optional<bool> bound, bool force) {
  // An unforced call with unchanged values is silent. A forced one raises the version, so even
  // equal values make a state that compares as different.
  if (!force && state_.isPhoneBound == bound && state_.checking == checking) return;
  state_ = AuthGateState{.isPhoneBound = bound, .checking = checking, .version = state_.version + 1};
  emit stateChanged();
}

void AuthGate::onSessionChanged() {
  const auto key = currentSessionKey(*session_);
  if (!key) {
    rememberedKey_.reset();
    emitState(false, std::nullopt, true);
    return;
  }
  if (!rememberedKey_) {
    rememberedKey_ = key;
    emitState(true, std::nullopt, true);
    refreshPhoneBound(false);
  } else if (*rememberedKey_ != *key) {
    rememberedKey_ = key;
    emitState(true, std::nullopt, true);
    // Forced, because a check for the previous account may still run: its answer will be dropped,
    // so this call waits for its end and asks anew.
    refreshPhoneBound(true);
  } else {
    // Same account, as after a token refresh: the known answer stays visible while the server is
    // asked again.
    refreshPhoneBound(false);
  }
}

QCoro::Task<void> AuthGate::refreshPhoneBound(bool force) {
  QPointer<AuthGate> self(this);
  const auto key = currentSessionKey(*session_);
  if (!key) {
    emitState(false, std::nullopt);
    co_return;
  }
  if (!pendingId_) {
    if (force) emitState(true, state_.isPhoneBound);
    co_await runCheck(*key);
    co_return;
  }
  if (!force) co_return;
  emitState(true, state_.isPhoneBound);
  // Copied before the wait, since finishCheck clears pendingKey_ before it emits checkFinished.
  const QString waitedKey = *pendingKey_;
  co_await qCoro(this, &AuthGate::checkFinished);
  if (!self) co_return;
  if (currentSessionKey(*session_) == waitedKey) co_return;
  co_await refreshPhoneBound(true);
}

QCoro::Task<void> AuthGate::runCheck(QString key) {
  QPointer<AuthGate> self(this);
  const quint64 id = nextCheckId_++;
  pendingId_ = id;
  pendingKey_ = key;
  // The answer and the time-out race; whichever comes first ends the check.
  auto ended = std::make_shared<bool>(false);
  // The timer does not cancel the request; a late answer finds the shared flag set and is dropped.
  QTimer::singleShot(kCheckTimeoutMs, this, [this, id, key, ended] {
    if (*ended) return;
    *ended = true;
    if (currentSessionKey(*session_) == key) emitState(false, state_.isPhoneBound);
    finishCheck(id);
  });
  std::optional<bool> answer;
  try {
    answer = co_await client_->endpoints().phoneBind.isPhoneBound();
  } catch (...) {
    answer.reset();
  }
  if (!self || *ended) co_return;
  *ended = true;
  // A failed request keeps the last known answer and only ends the checking state.
  if (currentSessionKey(*session_) == key) emitState(false, answer ? answer : state_.isPhoneBound);
  finishCheck(id);
}

void AuthGate::finishCheck(quint64 id) {
  if (pendingId_ == id) {
    pendingId_.reset();
    pendingKey_.reset();
  }
  emit checkFinished();
}

}  // namespace vorlen::account
