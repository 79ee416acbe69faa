#include "account/one_shot.h"

#include <qcoro/qcorosignal.h>

namespace vorlen::account {

void OneShot::finish(int outcome) {
  if (done_) return;
  done_ = true;
  outcome_ = outcome;
  emit done();
}

QCoro::Task<int> OneShot::wait() {
  if (!done_) co_await qCoro(this, &OneShot::done);
  co_return outcome_;
}

}  // namespace vorlen::account
