#pragma once
// The value of a future holder: loading, a value or a failure. A reload or a failure keeps the last
// value, so views can go on showing it.
#include <exception>
#include <optional>
#include <utility>

namespace vorlen::state {

template <typename T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue v;
    v.loading_ = false;
    v.value_ = std::move(value);
    return v;
  }
  static AsyncValue failure(std::exception_ptr error) {
    AsyncValue v;
    v.loading_ = false;
    v.error_ = std::move(error);
    return v;
  }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return error_ != nullptr; }
  // The value, also while reloading or after a failed reload; null when there is none.
  const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
  std::exception_ptr error() const { return error_; }
  // The value; rethrows the failure, or throws std::bad_optional_access while there is none.
  const T& requireValue() const {
    if (error_ && !value_) std::rethrow_exception(error_);
    return value_.value();
  }

  // This state carrying over the value of an earlier one (when it has none of its own).
  AsyncValue withPrevious(const AsyncValue& previous) const {
    AsyncValue v = *this;
    if (!v.value_ && previous.value_) v.value_ = previous.value_;
    return v;
  }

 private:
  AsyncValue() = default;
  bool loading_ = true;
  std::optional<T> value_;
  std::exception_ptr error_;
};

}  // namespace vorlen::state
