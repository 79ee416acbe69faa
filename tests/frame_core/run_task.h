#pragma once
// Runs a task to its end on a nested event loop and gives its value or rethrows its error.
// (QCoro::waitFor does not return for a task that already failed before it was awaited.)
#include <qcoro/qcorotask.h>
#include <QEventLoop>
#include <exception>
#include <optional>

namespace vorlen::test {

template <typename T>
T runTask(QCoro::Task<T> task) {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& e, bool& d,
     QEventLoop& l) -> QCoro::Task<void> {
    try {
      v.emplace(co_await std::move(t));
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
    l.quit();
  }(std::move(task), value, error, done, loop);
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}

inline void runTask(QCoro::Task<void> task) {
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
  [](QCoro::Task<void> t, std::exception_ptr& e, bool& d, QEventLoop& l) -> QCoro::Task<void> {
    try {
      co_await std::move(t);
    } catch (...) {
      e = std::current_exception();
    }
    d = true;
    l.quit();
  }(std::move(task), error, done, loop);
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
}

}  // namespace vorlen::test
