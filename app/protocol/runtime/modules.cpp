/*
 * Builds the prefixes that mark a module's class names from a fixed table of wire names, once per
 * process, so that later calls only index into the result.
 */
#include "modules.h"

namespace vorlen {

std::string_view moduleWireName(ProtocolModule module) {
  switch (module) {
    case ProtocolModule::authCore:
      return "auth_core";
    case ProtocolModule::authIdp:
      return "auth_idp";
    case ProtocolModule::smsCore:
      return "auth_sms_core";
    case ProtocolModule::smsHash:
      return "auth_sms_hash";
    case ProtocolModule::smsCrypto:
      return "auth_sms_crypto";
    case ProtocolModule::wechatCore:
      return "auth_wechat_core";
    case ProtocolModule::main:
      break;
  }
  return {};
}

const std::string& modulePrefix(ProtocolModule module) {
  static const auto prefixes = [] {
    // Indexed by enumerator value, not by place in kModuleOrder; that order leaves main out, so
    // the entry of main stays an empty string.
    std::array<std::string, 7> out;
    for (ProtocolModule m : kModuleOrder) {
      out[size_t(m)] = std::string(kModuleWord) + "_" + std::string(moduleWireName(m)) + ".";
    }
    return out;
  }();
  return prefixes[size_t(module)];
}

QString modulePrefixText(ProtocolModule module) {
  return QString::fromStdString(modulePrefix(module));
}

}  // namespace vorlen
