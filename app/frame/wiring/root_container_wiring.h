#pragma once
// The root state container of the run: every container it builds overrides the client and the
// configuration providers, its reset fills the process-wide reset slot, and an account change (sign-out,
// switch) empties the flow canvas memory and resets it.
#include <memory>

#include "frame/config/app_config.h"
#include "frame/state/root_container_holder.h"
#include "frame/wiring/account_change_watcher.h"

namespace vorlen {

class ApiClient;

class RootContainerWiring {
 public:
  state::RootContainerHolder& holder() { return *holder_; }
  AuthAccountChangeWatcher& watcher() { return *watcher_; }

 private:
  friend std::unique_ptr<RootContainerWiring> createRootContainerHolder(const AppConfig&, ApiClient&);
  std::unique_ptr<state::RootContainerHolder> holder_;
  std::unique_ptr<AuthAccountChangeWatcher> watcher_;
};

// The client must have its session manager attached.
std::unique_ptr<RootContainerWiring> createRootContainerHolder(const AppConfig& config, ApiClient& client);

}  // namespace vorlen
