#include "protocol.h"

namespace vorlen {
namespace detail {

thread_local int DepthGuard::depth_ = 0;

DepthGuard::DepthGuard() {
  if (++depth_ > kMaxDepth) {
    --depth_;
    throw DepthLimitError(QStringLiteral("Value nested deeper than %1 levels").arg(kMaxDepth));
  }
}

const std::string* classNameMember(const Json& data) {
  const auto it = data.find("__className__");
  if (it == data.end() || it->is_null()) return nullptr;
  if (!it->is_string()) throwKindMismatch(*it, QStringLiteral("String?"));
  return &it->get_ref<const std::string&>();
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

}  // namespace

ProtocolValue Protocol::baseByName(const QString& name, const Json& data) {
  if (name == u"null") return ProtocolValue();
  if (name == u"int") return baseValue<qint64>(data);
  if (name == u"double") return baseValue<double>(data);
  if (name == u"String") return baseValue<QString>(data);
  if (name == u"bool") return baseValue<bool>(data);
  if (name == u"DateTime") return baseValue<Timestamp>(data);
  if (name == u"ByteData") return baseValue<QByteArray>(data);
  if (name == u"Duration") return baseValue<Duration>(data);
  if (name == u"UuidValue") return baseValue<Uuid>(data);
  if (name == u"Uri") return baseValue<QUrl>(data);
  if (name == u"BigInt") return baseValue<BigInt>(data);
  if (name == u"Vector" || name == u"HalfVector" || name == u"SparseVector" || name == u"Bit") {
    // No record of this system carries a vector value.
    throw UnknownTypeError(QStringLiteral("No deserialization found for type %1").arg(name));
  }
  unknownName(name);
}

ProtocolValue Protocol::plainValue(const Json& data) {
  if (data.is_null()) return ProtocolValue();
  QString name = data.is_array()    ? QStringLiteral("List")
                 : data.is_object() ? QStringLiteral("Map")
                                    : getClassNameForObject(data).value_or(QStringLiteral("dynamic"));
  return ProtocolValue::make(data, std::move(name), &detail::writeAny<Json>);
}

ProtocolValue Protocol::byClassNameText(const std::string& name, const Json& data) {
  if (const ClassEntry* entry = findMainClass(name)) return entry->decode(data);
  for (ProtocolModule module : kModuleOrder) {
    const std::string& prefix = modulePrefix(module);
    if (name.compare(0, prefix.size(), prefix) == 0) {
      return moduleDeserializeByClassName(module, QString::fromStdString(name.substr(prefix.size())), data);
    }
  }
  return baseByName(QString::fromStdString(name), data);
}

ProtocolValue Protocol::deserializeByClassName(const Json& className, const Json& data) {
  if (!className.is_string())
    unknownName(className.is_null() ? QStringLiteral("null") : QString::fromStdString(className.dump()));
  return byClassNameText(className.get_ref<const std::string&>(), data);
}

ProtocolValue Protocol::deserializeByClassName(const Json& typedValue) {
  static const Json kNullJson;
  if (!typedValue.is_object()) throwKindMismatch(typedValue, QStringLiteral("Map<String, dynamic>"));
  const auto name = typedValue.find("className");
  const auto data = typedValue.find("data");
  return deserializeByClassName(name == typedValue.end() ? kNullJson : *name,
                                data == typedValue.end() ? kNullJson : *data);
}

ProtocolValue Protocol::deserializeTypedText(QByteArrayView text) {
  const Json value = parseJson(text);
  if (!value.is_object()) throwKindMismatch(value, QStringLiteral("Map<String, dynamic>"));
  return deserializeByClassName(value);
}

ProtocolValue Protocol::moduleDeserializeByClassName(ProtocolModule module, const QString& name,
                                                     const Json& data) {
  const std::string text = toStdString(name);
  if (const ClassEntry* entry = findModuleClass(module, text)) return entry->decode(data);
  for (ProtocolModule next : routesOf(module)) {
    const std::string& prefix = modulePrefix(next);
    if (text.compare(0, prefix.size(), prefix) == 0) {
      return moduleDeserializeByClassName(next, QString::fromStdString(text.substr(prefix.size())), data);
    }
  }
  return baseByName(name, data);
}

std::optional<QString> Protocol::classNameOfJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  if (const std::string* name = detail::classNameMember(value)) return toQString(*name);
  return std::nullopt;
}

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
      const int at = name.indexOf(QLatin1String("gen."));
      if (at >= 0) name.remove(at, 4);
      return name;
    }
    default:
      return std::nullopt;
  }
}

Json Protocol::wrapTypedValue(const ProtocolValue& value) {
  Json out = Json::object();
  appendMember(out, "className", Json(toStdString(value.className())));
  appendMember(out, "data", value.toJson());
  return out;
}

}  // namespace vorlen
