/*
 * Selects at compile time how a C++ type is read, written, named in errors and shown as text.
 * Concepts and small traits sort types into base values, enumerations, records and wrappers; the
 * writeValue and textOf overloads then recurse through lists, maps, boxes and optionals down to
 * single values. Enumerations depend on EnumTraits, records on their own toJson and fromJson.
 * appendMember and FieldLookup work on the ordered member sequence of a JSON object, so writing
 * and reading a record in declaration order stays cheap.
 */
#pragma once
// Reading and writing single values by their type word: base values, enumerations, lists, maps.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bigint.h"
#include "box.h"
#include "errors.h"
#include "json.h"
#include "modules.h"
#include "ordered_map.h"
#include "protocol_value.h"
#include "timestamp.h"
#include "uuid.h"

namespace vorlen {

// Generated for every enumeration: class name, module, wire names in declaration order, fallback.
template <class E>
struct EnumTraits;

// Holds once EnumTraits is specialised for the enumeration; a plain enum without traits does not
// qualify and is refused by the templates below.
template <class T>
concept ProtocolEnum = std::is_enum_v<T> && requires {
  EnumTraits<T>::kClassName;
};

// Satisfied by shape, not by a base class: the two constants, a const toJson and a static fromJson
// that return exactly Json and T.
template <class T>
concept ProtocolRecord = requires(const T& t, const Json& j) {
  {T::kClassName};
  {T::kModule};
  { t.toJson() } -> std::same_as<Json>;
  { T::fromJson(j) } -> std::same_as<T>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
// Strips one level of optional and leaves other types as they are.
template <class T>
struct UnwrapOptional {
  using type = T;
};
template <class T>
struct UnwrapOptional<std::optional<T>> {
  using type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOrderedMap : std::false_type {};
template <class T>
struct IsOrderedMap<OrderedMap<T>> : std::true_type {};
template <class T>
struct IsBox : std::false_type {};
template <class T>
struct IsBox<Box<T>> : std::true_type {};

// The closed set of types that readBase dispatches on. A type added here also needs a branch
// there, since the last branch takes whatever is left as BigInt, and a branch in typeNameOf.
template <class T>
concept BaseValue = std::is_same_v<T, qint64> || std::is_same_v<T, double> || std::is_same_v<T, QString> ||
    std::is_same_v<T, bool> || std::is_same_v<T, Timestamp> || std::is_same_v<T, QByteArray> ||
    std::is_same_v<T, Duration> || std::is_same_v<T, Uuid> || std::is_same_v<T, QUrl> ||
    std::is_same_v<T, BigInt>;

// ---- type names, for error texts ----

template <class T>
QString typeName();

namespace detail {
// Builds the name recursively through typeName, which is declared above for that reason. A vector
// of optional qint64 gives "List<int?>". A Box adds nothing of its own: it bears the name of what
// it holds. A type that fits no branch is named "unknown".
template <class T>
QString typeNameOf() {
  if constexpr (std::is_same_v<T, qint64>)
    return QStringLiteral("int");
  else if constexpr (std::is_same_v<T, double>)
    return QStringLiteral("double");
  else if constexpr (std::is_same_v<T, QString>)
    return QStringLiteral("String");
  else if constexpr (std::is_same_v<T, bool>)
    return QStringLiteral("bool");
  else if constexpr (std::is_same_v<T, Timestamp>)
    return QStringLiteral("DateTime");
  else if constexpr (std::is_same_v<T, QByteArray>)
    return QStringLiteral("ByteData");
  else if constexpr (std::is_same_v<T, Duration>)
    return QStringLiteral("Duration");
  else if constexpr (std::is_same_v<T, Uuid>)
    return QStringLiteral("UuidValue");
  else if constexpr (std::is_same_v<T, QUrl>)
    return QStringLiteral("Uri");
  else if constexpr (std::is_same_v<T, BigInt>)
    return QStringLiteral("BigInt");
  else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, ProtocolValue>)
    return QStringLiteral("dynamic");
  else if constexpr (ProtocolEnum<T>)
    return QString::fromLatin1(EnumTraits<T>::kClassName);
  else if constexpr (ProtocolRecord<T>)
    return QString::fromLatin1(T::kClassName);
  else if constexpr (IsBox<T>::value)
    return typeName<typename T::element_type>();
  else if constexpr (IsOptional<T>::value)
    return typeName<typename T::value_type>() + u'?';
  else if constexpr (IsVector<T>::value)
    return QStringLiteral("List<%1>").arg(typeName<typename T::value_type>());
  else if constexpr (IsOrderedMap<T>::value) {
    using V = std::remove_cvref_t<decltype(std::declval<T>().begin()->second)>;
    return QStringLiteral("Map<String, %1>").arg(typeName<V>());
  } else
    return QStringLiteral("unknown");
}
}  // namespace detail

template <class T>
QString typeName() {
  return detail::typeNameOf<T>();
}

// Marked noreturn, so readers can end with this call and need no return value after it.
[[noreturn]] void throwKindMismatch(const Json& value, const QString& expected);

// ---- base values ----

qint64 readInt(const Json& v);
double readDouble(const Json& v);
QString readString(const Json& v);
bool readBool(const Json& v);
Timestamp readTimestamp(const Json& v);
Uuid readUuid(const Json& v);
Duration readDuration(const Json& v);
QByteArray readByteData(const Json& v);
QUrl readUri(const Json& v);
BigInt readBigInt(const Json& v);
// The parts of these readers and writers that work on the text alone.
QByteArray byteDataFromText(const QByteArray& text);
std::string byteDataText(const QByteArray& v);
QUrl uriFromText(const QString& text);
Duration durationFromMilliseconds(qint64 ms);

// The choice is made at compile time; the constraint leaves BigInt as the one type for the final
// branch.
template <BaseValue T>
T readBase(const Json& v) {
  if constexpr (std::is_same_v<T, qint64>)
    return readInt(v);
  else if constexpr (std::is_same_v<T, double>)
    return readDouble(v);
  else if constexpr (std::is_same_v<T, QString>)
    return readString(v);
  else if constexpr (std::is_same_v<T, bool>)
    return readBool(v);
  else if constexpr (std::is_same_v<T, Timestamp>)
    return readTimestamp(v);
  else if constexpr (std::is_same_v<T, QByteArray>)
    return readByteData(v);
  else if constexpr (std::is_same_v<T, Duration>)
    return readDuration(v);
  else if constexpr (std::is_same_v<T, Uuid>)
    return readUuid(v);
  else if constexpr (std::is_same_v<T, QUrl>)
    return readUri(v);
  else
    return readBigInt(v);
}

// The overloads for qint64, double and bool match exact types. A plain int converts equally well
// to all three, so such a call is ambiguous and must be cast first.
inline Json writeValue(qint64 v) {
  return Json(v);
}
inline Json writeValue(double v) {
  return Json(v);
}
inline Json writeValue(bool v) {
  return Json(v);
}
inline Json writeValue(const QString& v) {
  return Json(toStdString(v));
}
// Written in UTC whatever the flag, so a local Timestamp reads back as the same instant flagged
// UTC and no longer compares equal to the original.
inline Json writeValue(const Timestamp& v) {
  return Json(toStdString(v.toIsoUtc()));
}
// Digits below a millisecond are lost, rounding towards zero: -1500 microseconds are written as
// -1.
inline Json writeValue(const Duration& v) {
  return Json(v.milliseconds());
}
inline Json writeValue(const Uuid& v) {
  return Json(toStdString(v.text()));
}
inline Json writeValue(const BigInt& v) {
  return Json(toStdString(v.decimal));
}
Json writeValue(const QUrl& v);
Json writeValue(const QByteArray& v);
inline Json writeValue(const Json& v) {
  return v;
}
inline Json writeValue(const ProtocolValue& v) {
  return v.toJson();
}

// ---- enumerations ----

template <ProtocolEnum E>
std::string_view wireName(E e) {
  // The enumerator's number is the index into kNames, so enumerators must count up from 0 in the
  // order of that table.
  return EnumTraits<E>::kNames[size_t(e)];
}

template <ProtocolEnum E>
QString wireNameText(E e) {
  const auto n = wireName(e);
  return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// "ServerNodeKind.problem"
template <ProtocolEnum E>
QString textForm(E e) {
  return QString::fromLatin1(EnumTraits<E>::kClassName) + u'.' + wireNameText(e);
}

[[noreturn]] void throwEnumRejected(std::string_view text, const char* enumName);

// Exact, case-sensitive match; an unknown text gives the fallback member or the rejection.
template <ProtocolEnum E>
E enumFromWire(std::string_view text) {
  const auto& names = EnumTraits<E>::kNames;
  // Reverse of wireName: the position of the matching name becomes the enumerator.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == text) return E(i);
  // A negative kFallback means that the enumeration has no fallback, and unknown text is then an
  // ArgumentError.
  if constexpr (EnumTraits<E>::kFallback >= 0) {
    return E(EnumTraits<E>::kFallback);
  } else {
    throwEnumRejected(text, EnumTraits<E>::kClassName);
  }
}

template <ProtocolEnum E>
E enumFromWire(const QString& text) {
  // The string must stay alive in a local variable, because the view passed on only points into
  // it.
  const std::string s = toStdString(text);
  return enumFromWire<E>(std::string_view(s));
}

// An exact match for string literals, so no conversion to QString or string_view has to be chosen.
template <ProtocolEnum E>
E enumFromWire(const char* text) {
  return enumFromWire<E>(std::string_view(text));
}

template <ProtocolEnum E>
E readEnum(const Json& v) {
  if (!v.is_string()) throwKindMismatch(v, typeName<E>());
  return enumFromWire<E>(std::string_view(v.get_ref<const std::string&>()));
}

template <ProtocolEnum E>
Json writeValue(E e) {
  return Json(std::string(wireName(e)));
}

// ---- records, lists, maps, boxes ----

template <ProtocolRecord R>
Json writeValue(const R& r);
// Declared ahead of the bodies so that nested types find one another: for a vector of vectors of
// qint64, argument-dependent lookup searches only std and would miss these functions.
template <class T>
Json writeValue(const Box<T>& b);
template <class T>
Json writeValue(const std::optional<T>& o);
template <class T>
Json writeValue(const std::vector<T>& list);
template <class V>
Json writeValue(const OrderedMap<V>& map);

template <ProtocolRecord R>
Json writeValue(const R& r) {
  return r.toJson();
}
template <class T>
Json writeValue(const Box<T>& b) {
  // An empty box is written as null, like an empty optional.
  return b ? writeValue(*b) : Json();
}
template <class T>
Json writeValue(const std::optional<T>& o) {
  return o ? writeValue(*o) : Json();
}
template <class T>
Json writeValue(const std::vector<T>& list) {
  Json out = Json::array();
  auto& arr = out.get_ref<Json::array_t&>();
  // Reserves through the underlying array, so a long list is not moved repeatedly while it grows.
  arr.reserve(list.size());
  for (const auto& e : list) arr.push_back(writeValue(e));
  return out;
}
// Appends a member without searching for an existing key: writers put each key once, in order.
inline void appendMember(Json& object, std::string_view key, Json value) {
  // The cast reaches the plain sequence beneath the object, whose emplace_back does not look at
  // keys. The argument must already be a JSON object, and a repeated key would be stored twice.
  auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  members.emplace_back(std::string(key), std::move(value));
}

// A map's keys are unique already: appending keeps writing linear in its size.
template <class V>
Json writeValue(const OrderedMap<V>& map) {
  Json out = Json::object();
  auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  members.reserve(map.size());
  for (const auto& [k, v] : map) members.emplace_back(toStdString(k), writeValue(v));
  return out;
}

// Looks up record keys in declaration order: written objects hold them in that order, so each
// lookup usually succeeds at the next position.
class FieldLookup {
 public:
  // Keeps a reference to the object's members, so the Json must outlive the lookup and must not
  // change meanwhile.
  explicit FieldLookup(const Json& object) : members_(object.get_ref<const Json::object_t&>()) {}
  // The key's value, or nullptr when the key is absent or holds null.
  const Json* get(std::string_view key) {
    const size_t n = members_.size();
    // Goes round the members once, starting after the last hit. With keys a, b, c, finding a sets
    // next_ to 1; finding c then passes b and sets it to 3; asking for b wraps to index 0 and
    // finds it at 1. An absent key costs a full round and leaves next_ alone. An empty object
    // skips the loop, so there is no modulo by zero.
    for (size_t step = 0; step < n; ++step) {
      const size_t i = (next_ + step) % n;
      const auto& member = members_[i];
      if (member.first == key) {
        next_ = i + 1;
        // A null member still moves next_ on, so the following key is found at once.
        return member.second.is_null() ? nullptr : &member.second;
      }
    }
    return nullptr;
  }

 private:
  const Json::object_t::Container& members_;
  size_t next_ = 0;
};

}  // namespace vorlen

namespace vorlen {

// Text forms of field values, for the text form of error records.
inline QString textOf(const QString& v) {
  return v;
}
inline QString textOf(qint64 v) {
  return QString::number(v);
}
inline QString textOf(double v) {
  // Uses Qt's default of six significant digits, so 1234567.0 appears as 1.23457e+06; this is text
  // for display, not for reading back.
  return QString::number(v);
}
inline QString textOf(bool v) {
  return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString textOf(const Uuid& v) {
  return v.text();
}
inline QString textOf(const Timestamp& v) {
  return v.toIsoUtc();
}
template <ProtocolEnum E>
QString textOf(E e) {
  return textForm(e);
}
template <class T>
QString textOf(const std::optional<T>& v) {
  return v ? textOf(*v) : QStringLiteral("null");
}
template <class T>
QString textOf(const Box<T>& v) {
  // Names the type of the boxed value and does not print its fields.
  return v ? QStringLiteral("Instance of '%1'").arg(typeName<T>()) : QStringLiteral("null");
}
template <class T>
QString textOf(const std::vector<T>& v) {
  QStringList parts;
  // Recurses into the elements; an empty list gives "[]".
  for (const auto& e : v) parts << textOf(e);
  return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

}  // namespace vorlen
