/*
 * Defines two holders whose default builders only throw, so reading one without an override fails
 * at once with a message naming it.
 */
#include "frame/wiring/app_providers.h"

namespace vorlen {

namespace {
QString mustBeOverridden(const char* name) {
  return QString::fromLatin1(name) + QStringLiteral(" must be overridden in ") +
         QString::fromLatin1(state::kScopeObjectName);
}
}  // namespace

// The lambda's return type has to be written out: its body only throws, so it would otherwise be
// deduced as void.
const state::Holder<ApiClient*> clientProvider(
    QStringLiteral("clientProvider"),
    [](state::Ref) -> ApiClient* { throw state::UnimplementedError(mustBeOverridden("clientProvider")); },
    state::Life::keepAlive);

const state::Holder<AppConfig> appConfigProvider(
    QStringLiteral("appConfigProvider"),
    [](state::Ref) -> AppConfig { throw state::UnimplementedError(mustBeOverridden("appConfigProvider")); },
    state::Life::keepAlive);

ApiClient& readClient(const state::Ref& ref) {
  // Dereferenced without a check, so an override must supply a non-null client.
  return *ref.read(clientProvider);
}

}  // namespace vorlen
