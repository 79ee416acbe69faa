#pragma once
// The one server client and the run's configuration, as every state holder reaches them. Neither has a
// value of its own: the root container overrides both (createRootContainerHolder).
#include "frame/config/app_config.h"
#include "frame/state/state.h"

namespace vorlen {

class ApiClient;

extern const state::Holder<ApiClient*> clientProvider;
extern const state::Holder<AppConfig> appConfigProvider;

// The client, read once through the holder's own container.
ApiClient& readClient(const state::Ref& ref);

}  // namespace vorlen
