#include "account/account_holders.h"

#include "account/user_state.h"
#include "frame/app_state/app_sources.h"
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

// The holder of `ref` is computed again whenever `object` emits `signal`.
template <class Object, class Signal>
void recomputeOn(const Ref& ref, Object* object, Signal signal) {
  const QMetaObject::Connection connection = QObject::connect(object, signal, object, [ref] {
    try {
      if (ref.mounted()) ref.invalidateSelf();
    } catch (...) {
      errors::reportAppError(std::current_exception(), std::nullopt, ref.holderName(),
                             errors::ErrorDisplayMode::silent);
    }
  });
  ref.onDispose([connection] { QObject::disconnect(connection); });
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
      return userStateValueOf(*user);
    },
    Life::keepAlive);

std::vector<state::Override> accountRootOverrides(AccountContext* context) {
  return {
      accountContextProvider.overrideWithValue(context),
      app_state::userRecordSourceProvider.overrideWith([](Ref ref) { return ref.watch(userStateProvider); })};
}

}  // namespace vorlen::account
