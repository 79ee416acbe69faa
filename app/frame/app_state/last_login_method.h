#pragma once
// The way the user signed in last time, as the sign-in page preselects it.
#include <QString>
#include <optional>

#include "frame/prefs/preferences.h"
#include "frame/state/state.h"

namespace vorlen::app_state {

enum class LastLoginMethod { sms, wechat, password };

inline constexpr char kLastLoginMethodKey[] = "last_login_method_v1";

// Exact member names only: "WeChat", "" and none give none.
std::optional<LastLoginMethod> parseLastLoginMethod(const std::optional<QString>& text);

// Never fails: a store that cannot be read is logged and gives none.
std::optional<LastLoginMethod> readLastLoginMethod(const Preferences* store);

// The device's preferences the last sign-in method is kept in; none until the accounts put theirs in.
extern const state::Holder<const Preferences*> lastLoginMethodPreferencesProvider;

// The last sign-in method, read afresh once nothing watches it (or when invalidated after a save); never
// fails, none for anything unreadable.
extern const state::FutureHolder<std::optional<LastLoginMethod>> lastLoginMethodProvider;

}  // namespace vorlen::app_state
