/*
 * Mirrors the gate and user objects of the account context into holders. Each mirror reads the
 * object's present value and connects to its change signal, which invalidates the holder so that
 * the value is read again. Sign-in and account switches also invalidate app-wide holders that
 * depend on the account. The context itself has to come from accountRootOverrides, since its
 * holder throws by default.
 */
#include "account/account_holders.h"

#include "account/user_state.h"
#include "frame/app_state/app_sources.h"
#include "frame/app_state/last_login_method.h"
#include "frame/app_state/social_holders.h"
#include "frame/errors/app_error.h"

namespace vorlen::account {

using state::Life;
using state::Ref;

namespace {

AccountContext& contextOf(const Ref& ref) {
  AccountContext* context = ref.watch(accountContextProvider);
  if (!context) throw state::StateError(QStringLiteral("The account context is not there"));
  return *context;
}

// Runs `step` on the holder's container whenever `object` emits `signal`, while the holder lives.
template <class Object, class Signal>
void onSignal(const Ref& ref, Object* object, Signal signal, std::function<void(const Ref&)> step) {
  // The emitter doubles as the connection's context object, so Qt cuts the connection by itself
  // only when the emitter dies. The onDispose below ties it to the holder instead; a recomputed
  // holder connects again and must not leave its earlier connection behind.
  const QMetaObject::Connection connection = QObject::connect(object, signal, object, [ref, step] {
    // Qt does not support exceptions thrown out of a slot, so a failing step ends here as a silent
    // report.
    try {
      if (ref.mounted()) step(ref);
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, ref.holderName(),
                             errors::ErrorDisplayMode::silent);
    }
  });
  ref.onDispose([connection] { QObject::disconnect(connection); });
}

// The holder of `ref` is computed again whenever `object` emits `signal`.
template <class Object, class Signal>
void recomputeOn(const Ref& ref, Object* object, Signal signal) {
  onSignal(ref, object, signal, [](const Ref& r) { r.invalidateSelf(); });
}

}  // namespace

const state::Holder<AccountContext*> accountContextProvider(
    QStringLiteral("accountContextProvider"),
    [](Ref) -> AccountContext* {
      throw state::UnimplementedError(
          QStringLiteral("accountContextProvider must be overridden in StateScope"));
    },
    Life::keepAlive);

const state::Holder<AuthGateState> authGateProvider(
    QStringLiteral("authGateProvider"),
    [](Ref ref) {
      AuthGate* gate = contextOf(ref).gate;
      recomputeOn(ref, gate, &AuthGate::stateChanged);
      return gate->state();
    },
    Life::keepAlive);

UserStateValue userStateValueOf(const UserState& user) {
  const UserStateValue kept = UserStateValue::data(user.user());
  // Loading is tested before the error, so a retry after a failure shows as loading. A user still
  // held travels along as the previous value; with no user, no load and no error the result is
  // data holding none, the signed-out case.
  if (user.loading()) {
    return user.user() ? UserStateValue::loading().withPrevious(kept) : UserStateValue::loading();
  }
  if (user.error()) {
    const UserStateValue failed = UserStateValue::failure(user.error());
    return user.user() ? failed.withPrevious(kept) : failed;
  }
  return kept;
}

const state::Holder<UserStateValue> userStateProvider(
    QStringLiteral("userStateProvider"),
    [](Ref ref) {
      UserState* user = contextOf(ref).user;
      recomputeOn(ref, user, &UserState::changed);
      // The live stream and the notification lists belong to one account.
      onSignal(ref, user, &UserState::signedIn,
               [](const Ref& r) { r.invalidate(app_state::eventStreamProvider); });
      onSignal(ref, user, &UserState::accountChanged, [](const Ref& r) {
        r.invalidate(app_state::notificationListProvider);
        r.invalidate(app_state::unreadNotificationCountProvider);
      });
      return userStateValueOf(*user);
    },
    Life::keepAlive);

// A null context is accepted here: the preferences become null as well, and contextOf throws once
// a mirroring holder is computed.
std::vector<state::Override> accountRootOverrides(AccountContext* context) {
  return {
      accountContextProvider.overrideWithValue(context),
      app_state::lastLoginMethodPreferencesProvider.overrideWithValue(context ? context->preferences
                                                                              : nullptr),
      app_state::userRecordSourceProvider.overrideWith([](Ref ref) { return ref.watch(userStateProvider); })};
}

}  // namespace vorlen::account
