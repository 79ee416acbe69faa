#pragma once
// The wire form of call arguments: JSON for plain values, and fixed conversions for every other value,
// at any depth (times as UTC ISO-8601 text, time spans as whole milliseconds, byte buffers in their
// decode('...', 'base64') wrapper, records by their writers, sets as arrays, maps with non-text keys as
// arrays of {k, v}).
#include <QSet>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/protocol.h"
#include "runtime/value_io.h"

namespace vorlen {

// A map whose keys are not text: kept as entries in their order, sent as [{"k": ..., "v": ...}, ...].
template <class K, class V>
struct KeyedEntries {
  std::vector<std::pair<K, V>> entries;
};

template <class T>
struct IsTuple : std::false_type {};
template <class... A>
struct IsTuple<std::tuple<A...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};

template <class T>
Json wireValueOf(const T& value);

namespace detail {
template <class T>
struct IsStdSet : std::false_type {};
template <class T>
struct IsStdSet<std::set<T>> : std::true_type {};
template <class T>
struct IsStdSet<QSet<T>> : std::true_type {};
template <class T>
struct IsKeyedEntries : std::false_type {};
template <class K, class V>
struct IsKeyedEntries<KeyedEntries<K, V>> : std::true_type {};
}  // namespace detail

template <class T>
Json wireValueOf(const T& value) {
  // An anonymous tuple has no wire form: refused before anything is sent, here at build time.
  static_assert(!IsTuple<T>::value, "tuples have no wire form");
  if constexpr (std::is_same_v<T, int>) {
    return Json(qint64(value));
  } else if constexpr (std::is_same_v<T, const char*>) {
    return Json(value);
  } else if constexpr (IsOptional<T>::value) {
    return value ? wireValueOf(*value) : Json();
  } else if constexpr (detail::IsStdSet<T>::value) {
    Json out = Json::array();
    for (const auto& e : value) out.push_back(wireValueOf(e));
    return out;
  } else if constexpr (detail::IsKeyedEntries<T>::value) {
    Json out = Json::array();
    for (const auto& [k, v] : value.entries) {
      Json entry = Json::object();
      appendMember(entry, "k", wireValueOf(k));
      appendMember(entry, "v", wireValueOf(v));
      out.push_back(std::move(entry));
    }
    return out;
  } else if constexpr (IsVector<T>::value) {
    Json out = Json::array();
    for (const auto& e : value) out.push_back(wireValueOf(e));
    return out;
  } else if constexpr (IsOrderedMap<T>::value) {
    Json out = Json::object();
    for (const auto& [k, v] : value) appendMember(out, toStdString(k), wireValueOf(v));
    return out;
  } else {
    // Base values, records, enumeration members, boxes and raw JSON: their own writers.
    return writeValue(value);
  }
}

// The argument map of a call, members in parameter order.
class CallArgs {
 public:
  CallArgs() : json_(Json::object()) {}
  template <class T>
  CallArgs& add(std::string_view name, const T& value) {
    appendMember(json_, name, wireValueOf(value));
    return *this;
  }
  const Json& json() const { return json_; }
  Json take() { return std::move(json_); }

 private:
  Json json_;
};

}  // namespace vorlen
