/*
 * Builds the container holder and connects two triggers to its reset: the process-wide reset slot
 * and the account watcher.
 */
#include "frame/wiring/root_container_wiring.h"

#include <QPointer>

#include "api_client.h"
#include "frame/wiring/app_providers.h"
#include "frame/wiring/flow_viewport_memory.h"

namespace vorlen {

std::unique_ptr<RootContainerWiring> createRootContainerHolder(const AppConfig& config, ApiClient& client) {
  ApiClient* clientPtr = &client;
  // The configuration is copied but the client is held by pointer, so it must outlive the holder.
  auto overrides = [clientPtr, config] {
    return std::vector<state::Override>{clientProvider.overrideWithValue(clientPtr),
                                        appConfigProvider.overrideWithValue(config)};
  };
  std::unique_ptr<RootContainerWiring> wiring(new RootContainerWiring());
  wiring->holder_ = std::make_unique<state::RootContainerHolder>(overrides);
  // Guarded, because the registered reset can outlive the wiring and must then do nothing.
  QPointer<state::RootContainerHolder> holder(wiring->holder_.get());
  state::registerRootContainerReset([holder] {
    if (holder) holder->reset();
  });
  wiring->watcher_ = std::make_unique<AuthAccountChangeWatcher>(client.authSession(), [holder] {
    // Emptied before the reset, so views built on the new container cannot recall the previous
    // account's positions.
    FlowViewportMemory::instance().clear();
    if (holder) holder->reset();
  });
  return wiring;
}

}  // namespace vorlen
