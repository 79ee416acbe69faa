/*
 * Resolves class names to table entries or base names and decodes JSON by the result; it also
 * holds the per-thread memory that spares nested named reads repeated work. Decoding by name
 * shares one path: resolveClassName or resolveModuleClassName yields a ClassRef without touching
 * the data, then decodeByRef runs the entry's decoder or baseByName. deserializeTextByClassName
 * first tries to read straight from the bytes and returns to that path when it cannot. A ClassRef
 * may view the name it was made from, so that text must outlive it.
 */
#include "protocol.h"

#include <simdjson.h>

#include <unordered_map>
#include <unordered_set>

namespace vorlen {
namespace detail {

namespace {

// Matches by the address of the JSON value, not its contents: two identical records at different
// places count as separate reads.
struct RetryKey {
  const Json* value;
  std::type_index type;
  int protocol;
  bool operator==(const RetryKey&) const = default;
};
struct RetryKeyHash {
  size_t operator()(const RetryKey& k) const {
    // The main protocol is -1, so adding 1 keeps the conversion to size_t from wrapping: main
    // gives 0, authCore gives 2.
    return std::hash<const void*>()(k.value) ^ (k.type.hash_code() * 31) ^ size_t(k.protocol + 1);
  }
};
struct NameKeyHash {
  size_t operator()(const std::pair<const Json*, const void*>& k) const {
    return std::hash<const void*>()(k.first) ^ (std::hash<const void*>()(k.second) * 31);
  }
};
// failure is set when the retry threw; otherwise value holds what it read.
struct Retry {
  std::any value;
  std::exception_ptr failure;
};

// What the named reads of this thread's outermost one learnt so far.
struct NamedReads {
  // Scopes now alive on this thread; both containers are emptied when this returns to 0.
  int open = 0;
  std::unordered_set<std::pair<const Json*, const void*>, NameKeyHash> failedNames;
  std::unordered_map<RetryKey, Retry, RetryKeyHash> retries;
};

NamedReads& namedReads() {
  thread_local NamedReads reads;
  return reads;
}

}  // namespace

NamedReadScope::NamedReadScope() {
  ++namedReads().open;
}

NamedReadScope::~NamedReadScope() {
  NamedReads& reads = namedReads();
  // The addresses mean nothing once the outermost read is done.
  if (--reads.open == 0) {
    reads.failedNames.clear();
    reads.retries.clear();
  }
}

bool NamedReadScope::outermost() const {
  // The count includes this scope itself, so 1 means that no other one surrounds it.
  return namedReads().open == 1;
}

bool NamedReadScope::nameFailed(const Json* value, const void* resolved) const {
  const NamedReads& reads = namedReads();
  return !reads.failedNames.empty() && reads.failedNames.count({value, resolved}) > 0;
}

void NamedReadScope::markNameFailed(const Json* value, const void* resolved) {
  namedReads().failedNames.insert({value, resolved});
}

bool NamedReadScope::takeRetry(const Json* value, std::type_index type, int protocol, std::any& out) {
  auto& retries = namedReads().retries;
  if (retries.empty()) return false;
  const auto found = retries.find(RetryKey{value, type, protocol});
  if (found == retries.end()) return false;
  // A kept failure is not erased, unlike a value: asking again rethrows it until the outermost
  // scope closes.
  if (found->second.failure) std::rethrow_exception(found->second.failure);
  // A value is handed out once; should it be asked for again, it is read again.
  out = std::move(found->second.value);
  retries.erase(found);
  return true;
}

void NamedReadScope::keepRetry(const Json* value, std::type_index type, int protocol, std::any result) {
  namedReads().retries[RetryKey{value, type, protocol}] = Retry{std::move(result), nullptr};
}

void NamedReadScope::keepRetryFailure(const Json* value, std::type_index type, int protocol,
                                      std::exception_ptr failure) {
  namedReads().retries[RetryKey{value, type, protocol}] = Retry{{}, std::move(failure)};
}

[[gnu::tls_model("initial-exec")]] thread_local int DepthGuard::depth_ = 0;

void DepthGuard::tooDeep() {
  // The constructor that called this is left by an exception, so the destructor will not run.
  // Without this step the thread's depth would stay one too high for good. Depth 256 still passes;
  // 257 ends here.
  --depth_;
  throw DepthLimitError(QStringLiteral("Value nested deeper than %1 levels").arg(kMaxDepth));
}

// The result points into data, so it holds only while that JSON value lives and stays unchanged.
const std::string* classNameMember(const Json& data) {
  const auto it = data.find("__className__");
  if (it == data.end() || it->is_null()) return nullptr;
  if (!it->is_string()) throwKindMismatch(*it, QStringLiteral("String?"));
  return &it->get_ref<const std::string&>();
}

bool isUtf8(QByteArrayView text) {
  return simdjson::validate_utf8(text.data(), size_t(text.size()));
}

void throwNotSubtype(const QString& actual, const QString& expected) {
  throw TypeError(QStringLiteral("type '%1' is not a subtype of type '%2'").arg(actual, expected));
}

void throwUnknownType(const QString& typeName) {
  throw UnknownTypeError(QStringLiteral("No deserialization found for type %1").arg(typeName));
}

}  // namespace detail

namespace {
std::vector<ProtocolModule> routesOf(ProtocolModule module);
}

// Follows the routes depth first, and ends only because they form no cycle: a route leading back
// to an earlier module would recurse without end. For example, smsCore reads authIdp, but authIdp
// does not read smsCore, since its one route goes to authCore, which has none.
bool detail::moduleReads(ProtocolModule module, ProtocolModule owner) {
  if (module == owner) return true;
  for (ProtocolModule next : routesOf(module))
    if (moduleReads(next, owner)) return true;
  return false;
}

namespace {

// The modules each own module protocol routes unknown prefixed names on to.
std::vector<ProtocolModule> routesOf(ProtocolModule module) {
  using M = ProtocolModule;
  switch (module) {
    case M::smsCore:
    case M::wechatCore:
      return {M::authCore, M::authIdp};
    case M::smsHash:
    case M::smsCrypto:
      return {M::authCore, M::smsCore, M::authIdp};
    case M::authIdp:
      return {M::authCore};
    case M::authCore:
    // Names in the main protocol are routed by resolveClassName over kModuleOrder instead, so from
    // main moduleReads finds only main itself.
    case M::main:
      break;
  }
  return {};
}

template <class T>
ProtocolValue baseValue(const Json& data) {
  return Protocol::box(readBase<T>(data));
}

[[noreturn]] void unknownName(const QString& printed) {
  throw FormatError(QStringLiteral("No deserialization found for type named %1").arg(printed));
}

// The base names every protocol reads, the vector values among them.
constexpr std::string_view kBaseNames[] = {"null",     "int",      "double",     "String",       "bool",
                                           "DateTime", "ByteData", "Duration",   "UuidValue",    "Uri",
                                           "BigInt",   "Vector",   "HalfVector", "SparseVector", "Bit"};

// Keeps the caller's view in rest for both outcomes: baseByName picks the reader by it, and the
// error for an unknown name prints it.
ClassRef baseRef(std::string_view name) {
  for (std::string_view base : kBaseNames) {
    if (base == name) return ClassRef{.kind = ClassRef::Kind::base, .rest = name};
  }
  return ClassRef{.rest = name};
}

}  // namespace

// Needs a branch for each entry of kBaseNames: a name listed there without one here would resolve
// as known and then fail at the end as unknown.
ProtocolValue Protocol::baseByName(std::string_view name, const Json& data) {
  // The data is not looked at: whatever came with this name, the result is the empty value.
  if (name == "null") return ProtocolValue();
  if (name == "int") return baseValue<qint64>(data);
  if (name == "double") return baseValue<double>(data);
  if (name == "String") return baseValue<QString>(data);
  if (name == "bool") return baseValue<bool>(data);
  if (name == "DateTime") return baseValue<Timestamp>(data);
  if (name == "ByteData") return baseValue<QByteArray>(data);
  if (name == "Duration") return baseValue<Duration>(data);
  if (name == "UuidValue") return baseValue<Uuid>(data);
  if (name == "Uri") return baseValue<QUrl>(data);
  if (name == "BigInt") return baseValue<BigInt>(data);
  const QString printed = QString::fromUtf8(name.data(), qsizetype(name.size()));
  // These names are in kBaseNames, so they resolve as known and end in this error; an unlisted
  // name would let deserialize fall back to the requested type.
  if (name == "Vector" || name == "HalfVector" || name == "SparseVector" || name == "Bit") {
    // No record of this system carries a vector value.
    throw UnknownTypeError(QStringLiteral("No deserialization found for type %1").arg(printed));
  }
  unknownName(printed);
}

// Keeps the JSON as it came. An object is named "Map" even if it carries a __className__, because
// it gets here without having been decoded as that class.
ProtocolValue Protocol::plainValue(const Json& data) {
  if (data.is_null()) return ProtocolValue();
  QString name = data.is_array()    ? QStringLiteral("List")
                 : data.is_object() ? QStringLiteral("Map")
                                    : getClassNameForObject(data).value_or(QStringLiteral("dynamic"));
  return ProtocolValue::make(data, std::move(name), &detail::writeAny<Json>);
}

// The main table is asked with the full name before any prefix is read off. A matching prefix
// settles the module: if the remainder is not found there or along its routes, no other module of
// the order is tried. Each prefix ends in a dot, so none is the start of another.
ClassRef Protocol::resolveClassName(std::string_view name) {
  if (const ClassEntry* entry = findMainClass(name))
    return ClassRef{.kind = ClassRef::Kind::entry, .entry = entry};
  for (ProtocolModule module : kModuleOrder) {
    const std::string& prefix = modulePrefix(module);
    if (name.substr(0, prefix.size()) == prefix)
      return resolveModuleClassName(module, name.substr(prefix.size()));
  }
  return baseRef(name);
}

// Expects this module's own prefix to be gone already and reads off one further prefix per step.
// From smsCore, "vorlen_auth_idp.vorlen_auth_core.X" goes to authIdp, then to authCore, where "X"
// is looked up. A base name is accepted after any such path.
ClassRef Protocol::resolveModuleClassName(ProtocolModule module, std::string_view name) {
  if (const ClassEntry* entry = findModuleClass(module, name)) {
    return ClassRef{.kind = ClassRef::Kind::entry, .entry = entry};
  }
  for (ProtocolModule next : routesOf(module)) {
    const std::string& prefix = modulePrefix(next);
    if (name.substr(0, prefix.size()) == prefix)
      return resolveModuleClassName(next, name.substr(prefix.size()));
  }
  return baseRef(name);
}

ProtocolValue Protocol::decodeByRef(const ClassRef& ref, const Json& data) {
  switch (ref.kind) {
    case ClassRef::Kind::entry:
      return ref.entry->decode(data);
    case ClassRef::Kind::base:
      return baseByName(ref.rest, data);
    case ClassRef::Kind::unknown:
      break;
  }
  // Prints only what is left after the prefixes: an unknown "vorlen_auth_idp.Foo" is reported as
  // "Foo".
  unknownName(QString::fromUtf8(ref.rest.data(), qsizetype(ref.rest.size())));
}

ProtocolValue Protocol::byClassNameText(std::string_view name, const Json& data) {
  return decodeByRef(resolveClassName(name), data);
}

ProtocolValue Protocol::deserializeByClassName(const Json& className, const Json& data) {
  // JSON null is refused here with a FormatError, whereas the text "null" is a base name and
  // yields the empty value. Other kinds are printed as JSON, so a className of 5 is reported as 5.
  if (!className.is_string())
    unknownName(className.is_null() ? QStringLiteral("null") : QString::fromStdString(className.dump()));
  return byClassNameText(className.get_ref<const std::string&>(), data);
}

ProtocolValue Protocol::deserializeByClassName(const Json& typedValue) {
  // Stands in for an absent member: without className the call fails as a type named null, and
  // without data the named class reads JSON null.
  static const Json kNullJson;
  if (!typedValue.is_object()) throwKindMismatch(typedValue, QStringLiteral("Map<String, dynamic>"));
  const auto name = typedValue.find("className");
  const auto data = typedValue.find("data");
  return deserializeByClassName(name == typedValue.end() ? kNullJson : *name,
                                data == typedValue.end() ? kNullJson : *data);
}

ProtocolValue Protocol::deserializeTextByClassName(const QString& className, QByteArrayView text) {
  const std::string name = toStdString(className);
  const ClassRef ref = resolveClassName(name);
  // Only table classes have a text reader; base names, unknown names and text that is not valid
  // UTF-8 go straight to the parsed path.
  if (ref.kind == ClassRef::Kind::entry && detail::isUtf8(text)) {
    try {
      JsonTextReader in(std::string_view(text.data(), size_t(text.size())));
      ProtocolValue value = ref.entry->readText(in);
      // Must pass before the value is returned; if it throws one of the errors caught below, the
      // value is dropped and the text is read afresh.
      in.finish();
      return value;
    } catch (const TextReadFallback&) {
    } catch (const ProtocolError&) {
    }
  }
  // Errors of the direct read are dropped, so that the value or the error the caller sees comes
  // from the parsed path.
  return deserializeByClassName(Json(name), parseJson(text));
}

ProtocolValue Protocol::deserializeTypedText(QByteArrayView text) {
  const Json value = parseJson(text);
  if (!value.is_object()) throwKindMismatch(value, QStringLiteral("Map<String, dynamic>"));
  return deserializeByClassName(value);
}

ProtocolValue Protocol::moduleDeserializeByClassName(ProtocolModule module, const QString& name,
                                                     const Json& data) {
  // Must live until decoding ends, because the ClassRef may view it. The module's own prefix is
  // not read off here.
  const std::string text = toStdString(name);
  return decodeByRef(resolveModuleClassName(module, text), data);
}

std::optional<QString> Protocol::classNameOfJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  if (const std::string* name = detail::classNameMember(value)) return toQString(*name);
  return std::nullopt;
}

// Unlike classNameOfJson, a __className__ that is not text gives none instead of a TypeError.
std::optional<QString> Protocol::getClassNameForObject(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return QStringLiteral("null");
    case Json::value_t::boolean:
      return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return QStringLiteral("int");
    case Json::value_t::number_float:
      return QStringLiteral("double");
    case Json::value_t::string:
      return QStringLiteral("String");
    case Json::value_t::object: {
      const auto it = value.find("__className__");
      if (it == value.end() || !it->is_string()) return std::nullopt;
      QString name = toQString(it->get_ref<const std::string&>());
      // Only the first occurrence is cut, at whatever place it stands: "gen.User" becomes "User".
      const int at = name.indexOf(QLatin1String("gen."));
      if (at >= 0) name.remove(at, 4);
      return name;
    }
    // Arrays end here, so a raw list has no class name.
    default:
      return std::nullopt;
  }
}

// Writes the two members that deserializeByClassName looks up in a typed value, so the result can
// be decoded again by its name.
Json Protocol::wrapTypedValue(const ProtocolValue& value) {
  Json out = Json::object();
  appendMember(out, "className", Json(toStdString(value.className())));
  appendMember(out, "data", value.toJson());
  return out;
}

}  // namespace vorlen
