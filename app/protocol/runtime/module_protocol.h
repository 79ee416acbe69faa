#pragma once
// One sign-in module's own protocol: class names as that module sees them (its own prefix read off,
// bare names for its own classes, prefixed names for the modules it routes on to) and decoding within
// the module.
#include <optional>

#include "protocol.h"

namespace vorlen {

class ModuleProtocol {
 public:
  // The shared protocol object of a module; `main` has none (use Protocol).
  static const ModuleProtocol& of(ProtocolModule module);

  ProtocolModule module() const { return module_; }

  // __className__ of a JSON object, with this module's prefix removed from its front; none when the
  // value is not an object or the member is absent or null; TypeError when it is not text.
  std::optional<QString> classNameOfJson(const Json& value) const;

  // The bare class name of a plain type of this module's own table; none for every other type.
  template <class T>
  static std::optional<QString> classNameForType(ProtocolModule module);
  template <class T>
  std::optional<QString> classNameForType() const {
    return classNameForType<T>(module_);
  }

  // Base values by their names; raw records by __className__ with this module's prefix removed once;
  // own classes bare; classes of the modules it routes on to with their prefix; otherwise none.
  template <class T>
  std::optional<QString> getClassNameForObject(const T& value) const;
  std::optional<QString> getClassNameForObject(const Json& value) const;

  template <class T>
  T deserialize(const Json& data) const {
    return Protocol::deserializeInModule<T>(module_, data);
  }
  ProtocolValue deserializeByClassName(const QString& name, const Json& data) const {
    return Protocol::moduleDeserializeByClassName(module_, name, data);
  }

 private:
  explicit ModuleProtocol(ProtocolModule module) : module_(module) {}
  ProtocolModule module_;
};

template <class T>
std::optional<QString> ModuleProtocol::classNameForType(ProtocolModule module) {
  if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
    if (detail::moduleOf<T>() == module && module != ProtocolModule::main)
      return QString::fromLatin1(detail::bareClassName<T>());
  }
  return std::nullopt;
}

template <class T>
std::optional<QString> ModuleProtocol::getClassNameForObject(const T& value) const {
  if constexpr (IsOptional<T>::value) {
    if (!value) return QStringLiteral("null");
    return getClassNameForObject(*value);
  } else if constexpr (ProtocolRecord<T> || ProtocolEnum<T>) {
    constexpr ProtocolModule owner = detail::moduleOf<T>();
    if (owner == ProtocolModule::main || !detail::moduleReads(module_, owner)) return std::nullopt;
    QString name = QString::fromLatin1(detail::bareClassName<T>());
    if (owner != module_) name.prepend(modulePrefixText(owner));
    return name;
  } else if constexpr (BaseValue<T>) {
    return typeName<T>();
  } else {
    return std::nullopt;
  }
}

}  // namespace vorlen
