/*
 * Gives each sign-in module one shared reader object and works out class names as that module sees
 * them. Both name readers start from a JSON object's __className__ and cut the module's own
 * prefix, but they differ on where the prefix may stand and on a name that is not text.
 */
#include "module_protocol.h"

#include <array>
#include <stdexcept>

namespace vorlen {

const ModuleProtocol& ModuleProtocol::of(ProtocolModule module) {
  // Indexed by enumerator value, so the entries must stand in the order of ProtocolModule; the
  // first only fills the place of main, which is refused below.
  static const std::array<ModuleProtocol, 7> protocols = {
      ModuleProtocol(ProtocolModule::main),      ModuleProtocol(ProtocolModule::authCore),
      ModuleProtocol(ProtocolModule::authIdp),   ModuleProtocol(ProtocolModule::smsCore),
      ModuleProtocol(ProtocolModule::smsHash),   ModuleProtocol(ProtocolModule::smsCrypto),
      ModuleProtocol(ProtocolModule::wechatCore)};
  if (module == ProtocolModule::main) throw std::logic_error("the main protocol is Protocol");
  return protocols[size_t(module)];
}

std::optional<QString> ModuleProtocol::classNameOfJson(const Json& value) const {
  std::optional<QString> name = Protocol::classNameOfJson(value);
  const QString prefix = modulePrefixText(module_);
  if (name && name->startsWith(prefix)) name->remove(0, prefix.size());
  return name;
}

std::optional<QString> ModuleProtocol::getClassNameForObject(const Json& value) const {
  if (!value.is_object()) return Protocol::getClassNameForObject(value);
  const auto it = value.find("__className__");
  if (it == value.end() || !it->is_string()) return std::nullopt;
  QString name = toQString(it->get_ref<const std::string&>());
  const QString prefix = modulePrefixText(module_);
  // The first occurrence is cut wherever it stands, while classNameOfJson cuts only at the front.
  const int at = name.indexOf(prefix);
  if (at >= 0) name.remove(at, prefix.size());
  return name;
}

}  // namespace vorlen
