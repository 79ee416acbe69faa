#pragma once
// What the version policy says about the running version: allow, prompt for an update, or block.
#include <QString>
#include <optional>

#include "frame/config/app_config.h"
#include "frame/config/version_policy.h"
#include "frame/router/route_guards.h"
#include "frame/router/version_gate_refresh.h"

namespace vorlen::version_gate {

using router::VersionGateMode;

// The key this client looks its entry up under in the policy's platforms.
inline const QString kPlatformKey = QStringLiteral("macos");
inline const QString kDefaultUpdateMessage = QStringLiteral("当前版本已停止支持，请更新后继续使用。");

struct UpdateRequirement {
  QString platformKey;
  QString message;
  QString minimumSupportedVersion;
  QString recommendedVersion;
  // Every field absent when the policy has no entry for the key.
  PlatformVersionPolicy platformPolicy;

  bool operator==(const UpdateRequirement&) const = default;
};

struct VersionGateDecision {
  VersionGateMode mode = VersionGateMode::allow;
  // Present for softPrompt and hardBlock.
  std::optional<UpdateRequirement> requirement;
  QString version;

  bool operator==(const VersionGateDecision&) const = default;
  router::VersionGateDecisionFields fields() const;
};

QString versionGateModeText(VersionGateMode mode);

// None when the policy is none or empty, or names no minimum version.
std::optional<UpdateRequirement> requirementForPlatform(const std::optional<VersionPolicy>& policy,
                                                        const QString& platformKey = kPlatformKey);

VersionGateDecision decideVersionGate(const AppConfig& config, const QString& version);

// The platform's version text cut at "+" and trimmed; "0.0.0" when it is empty.
QString normalizeAppVersion(const QString& reported);

}  // namespace vorlen::version_gate
