#pragma once
// Runs a coroutine to its end inside a test, with a bound, keeping its result or its failure.
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace vorlen::test {

template <class T>
struct Outcome {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  std::optional<Value> value;
  std::exception_ptr error;
  bool done = false;

  // The value; rethrows the failure.
  Value get() const {
    if (error) std::rethrow_exception(error);
    return *value;
  }
};

template <class T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      out->value.emplace();
    } else {
      out->value.emplace(co_await task);
    }
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}

// Starts the task; it runs while the event loop runs.
template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
  auto out = std::make_shared<Outcome<T>>();
  capture(std::move(task), out);
  return out;
}

// Runs the event loop until the outcome is there, at most timeoutMs. False when it is not.
template <class T>
bool waitDone(const Outcome<T>& outcome, int timeoutMs = 30000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!outcome.done && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return outcome.done;
}

// Runs the task to its end and yields its outcome (done is false when the bound passed).
template <class T>
std::shared_ptr<Outcome<T>> run(QCoro::Task<T> task, int timeoutMs = 30000) {
  auto out = start(std::move(task));
  waitDone(*out, timeoutMs);
  return out;
}

// The failure of an outcome as E, or nullptr when it did not fail with an E.
template <class E, class T>
const E* failureAs(const Outcome<T>& outcome) {
  if (!outcome.error) return nullptr;
  try {
    std::rethrow_exception(outcome.error);
  } catch (const E& e) {
    // The object lives as long as the outcome's exception_ptr.
    return &e;
  } catch (...) {
  }
  return nullptr;
}

}  // namespace vorlen::test
