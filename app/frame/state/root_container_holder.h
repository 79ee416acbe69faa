#pragma once
// Holds the application's root container and replaces it by a fresh one on reset (sign-out,
// account switch), so that no state of one account survives into the next. Every container gets
// the overrides of the factory. The old container is disposed after the current work of the event
// loop: the code that asked for the reset may still be running inside one of its holders.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "frame/state/holder.h"

namespace vorlen::state {

class StateContainer;

class RootContainerHolder : public QObject {
  Q_OBJECT
 public:
  using OverrideFactory = std::function<std::vector<Override>()>;

  // Builds the first container at once.
  explicit RootContainerHolder(OverrideFactory overrides, QObject* parent = nullptr);
  ~RootContainerHolder() override;

  StateContainer* container() const { return container_.get(); }

  // Makes a new container current at once and disposes the old one in a moment.
  void reset();

 signals:
  void containerChanged(vorlen::state::StateContainer* container);

 private:
  OverrideFactory overrides_;
  std::shared_ptr<StateContainer> container_;
};

// The process-wide reset slot: the reset of the registered holder, empty until one registers.
void registerRootContainerReset(std::function<void()> reset);
// Runs the registered reset; does nothing while none is registered.
void restartRootContainer();

}  // namespace vorlen::state
