#pragma once
// A value held by a view for work it schedules (a deferred newline): once disposed, the work that finds
// it disposed does nothing.
#include <utility>

namespace vorlen::flow {

template <typename T>
class DisposableRef {
 public:
  DisposableRef() = default;
  explicit DisposableRef(T value) : value_(std::move(value)) {}

  T& value() { return value_; }
  const T& value() const { return value_; }
  void set(T value) { value_ = std::move(value); }
  // Idempotent; the value goes back to its default.
  void dispose() {
    disposed_ = true;
    value_ = T{};
  }
  bool isDisposed() const { return disposed_; }

 private:
  T value_{};
  bool disposed_ = false;
};

}  // namespace vorlen::flow
