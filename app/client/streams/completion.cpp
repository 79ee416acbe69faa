/*
 * Suspends a coroutine until a completion finishes or the bound passes.
 */
#include "completion.h"

#include <qcoro/qcorosignal.h>

namespace vorlen {

QCoro::Task<bool> waitFor(std::shared_ptr<Completion> completion, std::chrono::milliseconds bound) {
  // done() fires once, so a wait begun afterwards would miss it.
  if (completion->isDone()) co_return true;
  co_await qCoro(completion.get(), &Completion::done, bound);
  co_return completion->isDone();
}

}  // namespace vorlen
