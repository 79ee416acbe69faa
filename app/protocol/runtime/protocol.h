#pragma once
// Protocol: turns decoded JSON into the type a caller asks for, and resolves class names both ways.
//
// deserialize<T> follows a fixed order: a JSON record that names another class is decoded by that
// name first (an unknown name falls back to T); then protocol records and enumerations; then the
// closed set of list and map shapes; then the sign-in modules; then the base values.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "protocol_value.h"
#include "value_io.h"
#include "value_text.h"

namespace vorlen {

// Generated per collection shape of the protocol; shapes outside the table are unknown types.
template <class T>
struct ShapeInfo {
  static constexpr bool plain = false;
  static constexpr bool nullable = false;
};

// One entry of a class-name table.
struct ClassEntry {
  const char* name;
  bool isEnum;
  ProtocolValue (*decode)(const Json& data);
  // The same from JSON text: the value ahead, or the rest of an object whose leading __className__
  // member (holding className) was read already.
  ProtocolValue (*readText)(JsonTextReader& in);
  ProtocolValue (*decodeText)(JsonTextReader& in, std::string_view className);
};

// What a class name stands for once the module prefixes on its path are read off: a class of one of
// the tables, a base name ("null", "int", ...), or nothing this client knows.
struct ClassRef {
  enum class Kind { unknown, entry, base };
  Kind kind = Kind::unknown;
  const ClassEntry* entry = nullptr;
  // The name left after the prefixes: the base name, or the unknown name that errors print.
  std::string_view rest;
  bool known() const { return kind != Kind::unknown; }
};

// Generated lookups into the class-name tables (main protocol and each module's own classes).
const ClassEntry* findMainClass(std::string_view name);
const ClassEntry* findModuleClass(ProtocolModule module, std::string_view name);
// The main table, for tests and tools.
const ClassEntry* mainClassTable(size_t* count);

namespace detail {

// Bounds how deep readers recurse into nested values.
class DepthGuard {
 public:
  static constexpr int kMaxDepth = 256;
  DepthGuard() {
    if (++depth_ > kMaxDepth) tooDeep();
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  [[noreturn]] static void tooDeep();
  // Taken on every value read: the library is linked at start-up, so the cheap access model serves.
  [[gnu::tls_model("initial-exec")]] static thread_local int depth_;
};

// __className__ of an object; nullptr when absent or null; TypeError when not text.
const std::string* classNameMember(const Json& data);

// A value read as its named class that fails with a format error is read again as the requested type.
// Nested named values would each double the work of the levels above them, so while such a read runs
// the outcome of every retry is kept: a value whose named read failed is not read by name again, and a
// retry asked again takes the first one's result (or failure) instead of reading the value once more.
// Kept per thread, by the address of the JSON value, only until the outermost named read is done.
class NamedReadScope {
 public:
  NamedReadScope();
  ~NamedReadScope();
  NamedReadScope(const NamedReadScope&) = delete;
  NamedReadScope& operator=(const NamedReadScope&) = delete;

  // No named read around this one: what it learns is of no further use.
  bool outermost() const;
  // A named read: the value and what its name resolved to (a class entry, or the base name's text).
  bool nameFailed(const Json* value, const void* resolved) const;
  void markNameFailed(const Json* value, const void* resolved);
  // A retry: the value, the requested type and the protocol reading it (-1 the main one, else the module).
  // True with the kept value moved into out, or rethrows the kept failure; false when none is kept.
  bool takeRetry(const Json* value, std::type_index type, int protocol, std::any& out);
  void keepRetry(const Json* value, std::type_index type, int protocol, std::any result);
  void keepRetryFailure(const Json* value, std::type_index type, int protocol, std::exception_ptr failure);
};

// What the text readers read of a value before choosing its reader.
struct TextStart {
  bool begun = false;        // the value is an object whose brace was read
  bool classMember = false;  // and its leading __className__ member
  bool named = false;        // which held this name
  std::string_view name;
};

// Whether a text is valid UTF-8 throughout.
bool isUtf8(QByteArrayView text);

template <class T>
constexpr bool isMainProtocolType() {
  if constexpr (ProtocolRecord<T>)
    return T::kModule == ProtocolModule::main;
  else if constexpr (ProtocolEnum<T>)
    return EnumTraits<T>::kModule == ProtocolModule::main;
  else
    return false;
}

template <class T>
constexpr ProtocolModule moduleOf() {
  if constexpr (ProtocolRecord<T>)
    return T::kModule;
  else if constexpr (ProtocolEnum<T>)
    return EnumTraits<T>::kModule;
  else
    return ProtocolModule::main;
}

template <class T>
constexpr bool isModuleType() {
  if constexpr (ProtocolRecord<T> || ProtocolEnum<T>)
    return moduleOf<T>() != ProtocolModule::main;
  else
    return false;
}

template <class T>
const char* bareClassName() {
  if constexpr (ProtocolRecord<T>)
    return T::kClassName;
  else
    return EnumTraits<T>::kClassName;
}

// Whether a module's protocol reads the types of owner: its own and those of the modules it falls back to.
bool moduleReads(ProtocolModule module, ProtocolModule owner);

[[noreturn]] void throwNotSubtype(const QString& actual, const QString& expected);
[[noreturn]] void throwUnknownType(const QString& typeName);

template <class T>
Json writeAny(const std::any& a) {
  return writeValue(*std::any_cast<T>(&a));
}
template <class T>
void writeAnyText(JsonTextWriter& out, const std::any& a) {
  writeText(out, *std::any_cast<T>(&a));
}

template <class T>
QString textOfAny(const std::any& a) {
  const T& v = *std::any_cast<T>(&a);
  if constexpr (ProtocolEnum<T>)
    return textForm(v);
  else if constexpr (requires { v.toString(); })
    return v.toString();
  else if constexpr (requires { v.debugString(); })
    return v.debugString();  // records without a text form of their own: the redacted debug text
  else
    return QString::fromUtf8(dumpJson(writeValue(v)));
}

}  // namespace detail

class Protocol {
 public:
  template <class T>
  static T deserialize(const Json& data);

  // A typed value {className, data}; throws FormatError for a name this client does not know.
  static ProtocolValue deserializeByClassName(const Json& typedValue);
  static ProtocolValue deserializeByClassName(const Json& className, const Json& data);
  // Parses a JSON text that must hold a typed value object and decodes it by its class name
  // (how the body of a failed call becomes an exception record).
  static ProtocolValue deserializeTypedText(QByteArrayView text);

  // The class-name table: the name of a plain protocol type, none for every other type.
  template <class T>
  static std::optional<QString> classNameForType() {
    if constexpr (detail::isMainProtocolType<T>())
      return QString::fromLatin1(detail::bareClassName<T>());
    else
      return std::nullopt;
  }

  // __className__ of a JSON value; none when not an object or absent; TypeError when not text.
  static std::optional<QString> classNameOfJson(const Json& value);

  template <class T>
  static std::optional<QString> getClassNameForObject(const T& value);
  static std::optional<QString> getClassNameForObject(const ProtocolValue& value) {
    return value.className();
  }
  // A raw JSON value: null is "null", base kinds by their names, records by __className__ less "gen.".
  static std::optional<QString> getClassNameForObject(const Json& value);

  // {className, data}; throws ArgumentError when the value has no class name.
  template <class T>
  static Json wrapTypedValue(const T& value);
  static Json wrapTypedValue(const ProtocolValue& value);

  // A value of type T as a ProtocolValue under its class name (prefixed for module types).
  template <class T>
  static ProtocolValue box(T value);

  // Reads a value as T within one module's protocol (its own class-name path, its own classes).
  template <class T>
  static T deserializeInModule(ProtocolModule module, const Json& data);

  // Decoding by class name within one module (own classes, then the modules it routes on to).
  static ProtocolValue moduleDeserializeByClassName(ProtocolModule module, const QString& name,
                                                    const Json& data);

  // Reads a JSON text as T: the value, or the failure, of deserialize<T>(parseJson(text)), read straight
  // from the bytes without a JSON value in between wherever it can be (protocol_text.h).
  template <class T>
  static T deserializeText(QByteArrayView text);
  // The same for deserializeByClassName(className, parseJson(text)).
  static ProtocolValue deserializeTextByClassName(const QString& className, QByteArrayView text);

  // The steps of deserializeText, for the generated readers: a value of type T from the text ahead;
  // the same once its start was read; the same within one module's protocol.
  template <class T>
  static T readText(JsonTextReader& in);
  template <class T>
  static T readTextFrom(JsonTextReader& in, const detail::TextStart& start);
  template <class T>
  static T readTextInModule(ProtocolModule module, JsonTextReader& in, const detail::TextStart& start);

 private:
  template <class T>
  static T byType(const Json& data);
  template <class T>
  static T moduleByType(ProtocolModule module, const Json& data);
  template <class T>
  static T byTypeText(JsonTextReader& in, const detail::TextStart& start);
  template <class T>
  static T extract(ProtocolValue&& value);
  // The named read, and the read as the requested type when the named one fails with a format error.
  template <class T, class ByName, class ByType>
  static T readNamed(const Json& data, const ClassRef& ref, int protocol, ByName byName, ByType byType);
  static ProtocolValue baseByName(std::string_view name, const Json& data);
  static ProtocolValue plainValue(const Json& data);
  static ProtocolValue byClassNameText(std::string_view name, const Json& data);
  // Looks a name up without reading anything (main protocol, or one module's own protocol).
  static ClassRef resolveClassName(std::string_view name);
  static ClassRef resolveModuleClassName(ProtocolModule module, std::string_view name);
  // Reads data as the class a known reference names.
  static ProtocolValue decodeByRef(const ClassRef& ref, const Json& data);
};

// ---- decoding helpers used by generated readers ----

template <class T>
T readValue(const Json& v);

template <class E>
std::vector<E> readList(const Json& v) {
  if (!v.is_array()) throwKindMismatch(v, typeName<std::vector<E>>());
  detail::DepthGuard guard;
  std::vector<E> out;
  out.reserve(v.size());
  for (const Json& e : v) out.push_back(Protocol::deserialize<E>(e));
  return out;
}

template <class V>
OrderedMap<V> readMap(const Json& v) {
  if (!v.is_object()) throwKindMismatch(v, typeName<OrderedMap<V>>());
  detail::DepthGuard guard;
  std::vector<typename OrderedMap<V>::Entry> entries;
  entries.reserve(v.size());
  for (auto it = v.begin(); it != v.end(); ++it) {
    if constexpr (std::is_same_v<V, Json>) {
      entries.emplace_back(toQString(it.key()), it.value());
    } else {
      entries.emplace_back(toQString(it.key()), Protocol::deserialize<V>(it.value()));
    }
  }
  return OrderedMap<V>(std::move(entries));
}

template <class T>
T readValue(const Json& v) {
  if constexpr (BaseValue<T>)
    return readBase<T>(v);
  else if constexpr (std::is_same_v<T, Json>)
    return v;
  else if constexpr (std::is_same_v<T, ProtocolValue>)
    return Protocol::deserialize<ProtocolValue>(v);
  else if constexpr (ProtocolEnum<T>)
    return readEnum<T>(v);
  else if constexpr (IsBox<T>::value)
    return T(Protocol::deserialize<typename T::element_type>(v));
  else if constexpr (ProtocolRecord<T>)
    return Protocol::deserialize<T>(v);
  else if constexpr (IsVector<T>::value)
    return readList<typename T::value_type>(v);
  else if constexpr (IsOrderedMap<T>::value) {
    using V = std::remove_cvref_t<decltype(std::declval<T>().begin()->second)>;
    return readMap<V>(v);
  } else
    static_assert(sizeof(T) == 0, "no reader for this type");
}

// A field whose key is absent or null reads as nothing.
template <class T>
std::optional<T> readOptional(const Json* v) {
  if (!v) return std::nullopt;
  return readValue<T>(*v);
}

template <class R>
Box<R> readOptionalBox(const Json* v) {
  if (!v) return Box<R>();
  return Box<R>(Protocol::deserialize<R>(*v));
}

// A required field: an absent key reads like JSON null, which each type word refuses its own way.
template <class T>
T readRequired(const Json* v) {
  static const Json kNullJson;
  return readValue<T>(v ? *v : kNullJson);
}

// ---- template definitions ----

template <class T>
T Protocol::extract(ProtocolValue&& value) {
  if constexpr (IsOptional<T>::value) {
    if (value.isNull()) return std::nullopt;
    return extract<typename T::value_type>(std::move(value));
  } else {
    if (T* p = value.get<T>()) return std::move(*p);
    detail::throwNotSubtype(value.className(), typeName<T>());
  }
}

template <class T>
T Protocol::deserialize(const Json& data) {
  detail::DepthGuard guard;
  if (data.is_object()) {
    if (const std::string* name = detail::classNameMember(data)) {
      using Plain = typename UnwrapOptional<T>::type;
      bool own = false;
      if constexpr (detail::isMainProtocolType<Plain>()) own = *name == detail::bareClassName<Plain>();
      // The nullable form takes the class-name path to the same reader; go there directly. A name this
      // client does not know reads as the requested type at once; a known one reads as its class.
      if (!own) {
        if (const ClassRef ref = resolveClassName(*name); ref.known()) {
          return readNamed<T>(
              data, ref, -1,
              [&]() -> T {
                ProtocolValue byName = decodeByRef(ref, data);
                if constexpr (std::is_same_v<T, Json>)
                  return byName.toJson();
                else if constexpr (std::is_same_v<T, ProtocolValue>)
                  return byName;
                else
                  return extract<T>(std::move(byName));
              },
              [&] { return byType<T>(data); });
        }
      }
    }
  }
  return byType<T>(data);
}

template <class T, class ByName, class ByType>
T Protocol::readNamed(const Json& data, const ClassRef& ref, int protocol, ByName byName, ByType byType) {
  detail::NamedReadScope scope;
  const void* resolved = ref.entry ? static_cast<const void*>(ref.entry) : ref.rest.data();
  if (!scope.nameFailed(&data, resolved)) {
    try {
      return byName();
    } catch (const FormatError&) {
      scope.markNameFailed(&data, resolved);
    }
  }
  const std::type_index type(typeid(T));
  if (std::any kept; scope.takeRetry(&data, type, protocol, kept)) return std::move(*std::any_cast<T>(&kept));
  try {
    T value = byType();
    if constexpr (std::is_copy_constructible_v<T>) {
      if (!scope.outermost()) scope.keepRetry(&data, type, protocol, std::any(value));
    }
    return value;
  } catch (const FormatError&) {
    if (!scope.outermost()) scope.keepRetryFailure(&data, type, protocol, std::current_exception());
    throw;
  }
}

template <class T>
T Protocol::byType(const Json& data) {
  if constexpr (IsOptional<T>::value) {
    using U = typename T::value_type;
    if constexpr (IsVector<U>::value || IsOrderedMap<U>::value) {
      if (!ShapeInfo<U>::nullable) detail::throwUnknownType(typeName<T>());
    }
    if (data.is_null()) return std::nullopt;
    return byType<U>(data);
  } else if constexpr (detail::isMainProtocolType<T>()) {
    if constexpr (ProtocolRecord<T>) {
      if (!data.is_object()) throwKindMismatch(data, typeName<T>());
      return T::fromJson(data);
    } else {
      return readEnum<T>(data);
    }
  } else if constexpr (IsVector<T>::value || IsOrderedMap<T>::value) {
    if (!ShapeInfo<T>::plain) detail::throwUnknownType(typeName<T>());
    return readValue<T>(data);
  } else if constexpr (detail::isModuleType<T>()) {
    return deserializeInModule<T>(detail::moduleOf<T>(), data);
  } else if constexpr (BaseValue<T>) {
    return readBase<T>(data);
  } else if constexpr (std::is_same_v<T, Json>) {
    detail::throwUnknownType(typeName<T>());
  } else if constexpr (std::is_same_v<T, ProtocolValue>) {
    // A value of the map from text to any that names no class this client knows stays as it came.
    return plainValue(data);
  } else {
    static_assert(sizeof(T) == 0, "not a protocol type");
  }
}

template <class T>
T Protocol::deserializeInModule(ProtocolModule module, const Json& data) {
  detail::DepthGuard guard;
  if (data.is_object()) {
    if (const std::string* name = detail::classNameMember(data)) {
      // A module reads its own prefix off the name.
      std::string_view bare = *name;
      const std::string& prefix = modulePrefix(module);
      if (bare.substr(0, prefix.size()) == prefix) bare.remove_prefix(prefix.size());
      bool own = false;
      if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
        own = detail::moduleOf<T>() == module && bare == detail::bareClassName<T>();
      }
      if (!own) {
        if (const ClassRef ref = resolveModuleClassName(module, bare); ref.known()) {
          return readNamed<T>(
              data, ref, int(module), [&] { return extract<T>(decodeByRef(ref, data)); },
              [&] { return moduleByType<T>(module, data); });
        }
      }
    }
  }
  return moduleByType<T>(module, data);
}

template <class T>
T Protocol::moduleByType(ProtocolModule module, const Json& data) {
  if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
    constexpr ProtocolModule owner = detail::moduleOf<T>();
    if (!detail::moduleReads(module, owner)) detail::throwUnknownType(typeName<T>());
    // A type of a module this one falls back to is read by that module's own protocol.
    if (owner != module) return deserializeInModule<T>(owner, data);
    if constexpr (ProtocolRecord<T>) {
      if (!data.is_object()) throwKindMismatch(data, typeName<T>());
      return T::fromJson(data);
    } else {
      return readEnum<T>(data);
    }
  } else if constexpr (BaseValue<T>) {
    return readBase<T>(data);
  } else {
    detail::throwUnknownType(typeName<T>());
  }
}

template <class T>
ProtocolValue Protocol::box(T value) {
  if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
    QString name = QString::fromLatin1(detail::bareClassName<T>());
    if constexpr (detail::isModuleType<T>()) name.prepend(modulePrefixText(detail::moduleOf<T>()));
    return ProtocolValue::make(std::move(value), std::move(name), &detail::writeAny<T>, &detail::textOfAny<T>,
                               &detail::writeAnyText<T>);
  } else {
    static_assert(BaseValue<T>, "only protocol types and base values have class names");
    return ProtocolValue::make(std::move(value), typeName<T>(), &detail::writeAny<T>, &detail::textOfAny<T>,
                               &detail::writeAnyText<T>);
  }
}

template <class T>
std::optional<QString> Protocol::getClassNameForObject(const T& value) {
  if constexpr (IsOptional<T>::value) {
    if (!value) return QStringLiteral("null");
    return getClassNameForObject(*value);
  } else if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
    QString name = QString::fromLatin1(detail::bareClassName<T>());
    if constexpr (detail::isModuleType<T>()) name.prepend(modulePrefixText(detail::moduleOf<T>()));
    return name;
  } else if constexpr (BaseValue<T>) {
    return typeName<T>();
  } else {
    return std::nullopt;
  }
}

template <class T>
Json Protocol::wrapTypedValue(const T& value) {
  const auto name = getClassNameForObject(value);
  if (!name) {
    throw ArgumentError(
        QStringLiteral("Could not find class name for %1 in serialization.").arg(typeName<T>()));
  }
  Json out = Json::object();
  appendMember(out, "className", Json(toStdString(*name)));
  appendMember(out, "data", writeValue(value));
  return out;
}

}  // namespace vorlen
