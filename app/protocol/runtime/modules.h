#pragma once
// The sign-in modules whose records travel with a module prefix, and the prefix rule.
#include <QString>
#include <array>
#include <string_view>

namespace vorlen {

enum class ProtocolModule { main, authCore, authIdp, smsCore, smsHash, smsCrypto, wechatCore };

// The server framework's module word; every module wire name on the wire is preceded by it and "_".
inline constexpr std::string_view kModuleWord = "vorlen";

// Module order wherever modules are tried one after another.
inline constexpr std::array<ProtocolModule, 6> kModuleOrder = {
    ProtocolModule::authCore, ProtocolModule::authIdp,   ProtocolModule::smsCore,
    ProtocolModule::smsHash,  ProtocolModule::smsCrypto, ProtocolModule::wechatCore};

// "auth_sms_core" and so on.
std::string_view moduleWireName(ProtocolModule module);
// The module word, "_", the wire name and "." run together, e.g. "vorlen_auth_sms_core.".
const std::string& modulePrefix(ProtocolModule module);
QString modulePrefixText(ProtocolModule module);

}  // namespace vorlen
