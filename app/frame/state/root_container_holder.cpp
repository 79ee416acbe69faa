/*
 * Owns the current container and swaps it on reset: the new one is built and announced first, the
 * old one is left to a zero timer. A process-wide slot lets code that has no holder at hand run
 * the reset registered last.
 */
#include "frame/state/root_container_holder.h"

#include <QTimer>
#include <QtDebug>

#include "frame/state/container.h"

namespace vorlen::state {

namespace {
std::function<void()>& resetSlot() {
  static std::function<void()> slot;
  return slot;
}

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}
}  // namespace

RootContainerHolder::RootContainerHolder(OverrideFactory overrides, QObject* parent)
    : QObject(parent),
      overrides_(std::move(overrides)),
      container_(std::make_shared<StateContainer>(overrides_())) {}

RootContainerHolder::~RootContainerHolder() = default;

void RootContainerHolder::reset() {
  std::shared_ptr<StateContainer> old = std::move(container_);
  container_ = std::make_shared<StateContainer>(overrides_());
  emit containerChanged(container_.get());
  // The lambda shares ownership, so the old container outlives this call. The timer has no context
  // object, so the disposal does not depend on this holder still existing.
  QTimer::singleShot(0, [old]() mutable {
    // An exception must not escape into the event loop, so a failed disposal is only logged.
    try {
      old->dispose();
    } catch (...) {
      qWarning().noquote() << "RootContainerHolder dispose old container failed: " +
                                  errorText(std::current_exception());
    }
    old.reset();
  });
}

void registerRootContainerReset(std::function<void()> reset) {
  resetSlot() = std::move(reset);
}

void restartRootContainer() {
  if (auto& reset = resetSlot()) reset();
}

}  // namespace vorlen::state
