#pragma once
// Notifiers whose state is one plain value that callers set: a nullable value that starts as none, and
// a value that starts at a fixed default.
#include <optional>

#include "frame/helpers/value_helpers.h"
#include "frame/state/state.h"

namespace vorlen::feature_holders {

template <typename T>
class OptionalValueNotifier : public state::Notifier<std::optional<T>> {
 public:
  std::optional<T> build(state::Ref) override { return std::nullopt; }
  void set(T value) { this->setState(std::move(value)); }
  void clear() { clearNotifierState(*this); }
};

template <typename T, T kInitial>
class DefaultValueNotifier : public state::Notifier<T> {
 public:
  T build(state::Ref) override { return kInitial; }
  void set(T value) { this->setState(std::move(value)); }
};

}  // namespace vorlen::feature_holders
