#pragma once
// Ordered hashing of record fields: the hash of a record combines its fields' hashes in declaration
// order, so records that compare equal hash alike and a different order of list elements hashes apart.
#include <QHash>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace vorlen::values {

// Mixes one more hash into a running seed; the result depends on the order of the calls.
constexpr size_t combineHash(size_t seed, size_t next) noexcept {
  return seed ^ (next + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <typename T>
size_t hashValue(const T& value);
template <typename T>
size_t hashValue(const std::optional<T>& value);
template <typename T>
size_t hashValue(const std::vector<T>& list);

template <typename T>
size_t hashValue(const std::optional<T>& value) {
  return value ? combineHash(1, hashValue(*value)) : 0;
}

template <typename T>
size_t hashValue(const std::vector<T>& list) {
  size_t seed = list.size();
  for (const auto& element : list) seed = combineHash(seed, hashValue(element));
  return seed;
}

// Enumerations by member, everything else by its own qHash (found next to its type).
template <typename T>
size_t hashValue(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return ::qHash(static_cast<std::underlying_type_t<T>>(value), 0);
  } else {
    using ::qHash;  // Qt's overloads for base types; records bring theirs by argument lookup
    return qHash(value, 0);
  }
}

// The ordered combination of several field values.
template <typename... Ts>
size_t hashValues(size_t seed, const Ts&... values) {
  ((seed = combineHash(seed, hashValue(values))), ...);
  return seed;
}

}  // namespace vorlen::values
