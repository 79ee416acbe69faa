#pragma once
// Small helpers for tests that look at written records.
#include <string>
#include <vector>

#include "records.h"

namespace vorlen::test {

// The value of a written key, or null when the writer left it out.
inline Json member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? Json() : *it;
}

// The keys of a written record in the order they were written.
inline std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace vorlen::test

// Whether a copyWith takes an argument for the field: fields that a copy always carries over have none.
#define REPLACEABLE(Changes, field) \
  ([]<class C = Changes>() {        \
    return requires(C c) {          \
      c.field;                      \
    };                              \
  }())
