#pragma once
// Registers the platform plug-ins that the App library calls, in their fixed order.
#include "host/platform_plugins.h"

namespace vorlen::runner {

void registerPlugins(PluginRegistry& registry);

}  // namespace vorlen::runner
