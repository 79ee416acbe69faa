#pragma once
// A completion that any number of coroutines may await, before or after it completes (a QCoro task
// can be awaited once only). Copies share one state. Waiters resume in a microtask, never inside
// complete() or fail().
#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace vorlen::frame {

class Completion {
 public:
  Completion();
  // A completion that is done already.
  static Completion done();
  static Completion failed(std::exception_ptr error);

  void complete();
  void fail(std::exception_ptr error);
  bool isDone() const { return state_->done; }
  std::exception_ptr error() const { return state_->error; }
  // The same state (copies of one completion).
  bool sameAs(const Completion& other) const { return state_ == other.state_; }

  // Awaiting: `Completion c = ...; co_await c;` rethrows the failure.
  bool await_ready() const noexcept { return state_->done; }
  void await_suspend(std::coroutine_handle<> waiting) { state_->waiters.push_back(waiting); }
  void await_resume() const {
    if (state_->error) std::rethrow_exception(state_->error);
  }

 private:
  struct State {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
  };
  void finish(std::exception_ptr error);
  std::shared_ptr<State> state_;
};

}  // namespace vorlen::frame
