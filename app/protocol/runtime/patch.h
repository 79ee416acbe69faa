#pragma once
// One argument of a copyWith for an optional field: not given (keep), given as null (clear), or a value.
#include <optional>
#include <utility>

namespace vorlen {

struct NullArg {};
inline constexpr NullArg kNull{};

template <class T>
class Patch {
 public:
  Patch() = default;
  Patch(NullArg) : given_(true) {}
  Patch(std::nullopt_t) : given_(true) {}
  template <class U>
  requires std::is_constructible_v<T, U&&> Patch(U&& value)
      : given_(true), value_(T(std::forward<U>(value))) {}

  bool given() const { return given_; }
  bool isNull() const { return given_ && !value_; }
  const std::optional<T>& value() const { return value_; }
  std::optional<T>& value() { return value_; }

 private:
  bool given_ = false;
  std::optional<T> value_;
};

}  // namespace vorlen
