#pragma once
// Element-wise list equality: same length and == at every index.
#include <cstddef>
#include <vector>

namespace vorlen::values {

template <typename T>
bool listElementsEqual(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace vorlen::values
