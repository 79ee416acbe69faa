#pragma once
// The rewriters of the flow model answer nothing when their input needs no change: the caller learns
// that nothing changed without comparing, and no copy is made.
#include <optional>

namespace vorlen::flow {

// The value to go on with: the revision when there is one, else the input itself.
template <typename T>
const T& revisedOr(const std::optional<T>& revised, const T& input) {
  return revised ? *revised : input;
}

}  // namespace vorlen::flow
