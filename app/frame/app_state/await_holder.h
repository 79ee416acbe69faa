#pragma once
// Waits until a future holder's current computation ends and gives its value (or rethrows its failure).
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <memory>

#include "frame/state/state.h"

namespace vorlen::app_state {

template <class H>
auto awaitHolderValue(state::StateContainer& container, const H& holder)
    -> QCoro::Task<std::decay_t<decltype(*container.read(holder).valueOrNull())>> {
  using T = std::decay_t<decltype(*container.read(holder).valueOrNull())>;
  QPointer<state::StateContainer> guard(&container);
  // Holding a subscription keeps an auto-dispose holder alive while waiting.
  QObject owner;
  state::Subscription* sub = container.watch(holder, &owner);
  while (true) {
    if (!guard) throw state::StateError(QStringLiteral("The container was disposed"));
    const auto& value = guard->read(holder);
    if (!value.isLoading()) {
      if (value.hasError()) std::rethrow_exception(value.error());
      T copy = value.requireValue();
      co_return copy;
    }
    co_await qCoro(sub, &state::Subscription::changed);
  }
}

}  // namespace vorlen::app_state
