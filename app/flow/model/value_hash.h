/*
 * Folds the fields of a record into one size_t: hashFields passes each value through the hashField
 * overload for its shape, and the overloads call each other for nested types.
 */
#pragma once
// Ordered hashing of value fields: records that compare equal hash alike, and the same values in another
// order hash apart.
#include <QHash>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "runtime/uuid.h"

namespace vorlen::flow {

// Declared ahead of the bodies so that a nested type, such as an optional vector, finds the
// overload for its inner part.
template <typename T>
size_t hashField(const T& value);
template <typename T>
size_t hashField(const std::optional<T>& value);
template <typename T>
size_t hashField(const std::vector<T>& values);

template <typename T>
size_t hashField(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return ::qHash(static_cast<std::underlying_type_t<T>>(value), 0);
  } else {
    using ::qHash;
    using vorlen::qHash;
    return qHash(value, 0);
  }
}

template <typename T>
size_t hashField(const std::optional<T>& value) {
  // The 1 mixed in keeps a present value that hashes to 0 apart from an absent one.
  return value ? QtPrivate::QHashCombine()(1, hashField(*value)) : 0;
}

template <typename T>
size_t hashField(const std::vector<T>& values) {
  // Starting from the size lets the length count too; an empty vector gives 0.
  size_t seed = values.size();
  for (const T& value : values) seed = QtPrivate::QHashCombine()(seed, hashField(value));
  return seed;
}

template <typename... Ts>
size_t hashFields(size_t seed, const Ts&... values) {
  ((seed = QtPrivate::QHashCombine()(seed, hashField(values))), ...);
  return seed;
}

}  // namespace vorlen::flow
