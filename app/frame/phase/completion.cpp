#include "frame/phase/completion.h"

#include "frame/phase/frame_phase.h"

namespace vorlen::frame {

Completion::Completion() : state_(std::make_shared<State>()) {}

Completion Completion::done() {
  Completion c;
  c.complete();
  return c;
}

Completion Completion::failed(std::exception_ptr error) {
  Completion c;
  c.fail(std::move(error));
  return c;
}

void Completion::complete() {
  finish(nullptr);
}

void Completion::fail(std::exception_ptr error) {
  finish(std::move(error));
}

void Completion::finish(std::exception_ptr error) {
  if (state_->done) return;
  state_->done = true;
  state_->error = std::move(error);
  auto waiters = std::move(state_->waiters);
  state_->waiters.clear();
  for (std::coroutine_handle<> waiting : waiters) {
    scheduleMicrotask([waiting] { waiting.resume(); });
  }
}

}  // namespace vorlen::frame
