/*
 * Turns a version policy and the running version into one decision for the gate: allow, prompt or
 * block. The policy is first reduced to a requirement for one platform, then the version is
 * compared with its two limits. Without a requirement the decision stays at allow, so a missing
 * policy never locks the user out.
 */
#include "version_gate_decision.h"

#include "semantic_version.h"

namespace vorlen::version_gate {

namespace {

// An empty text counts as absent, so an empty platform entry falls back like a missing one.
bool present(const std::optional<QString>& text) {
  return text && !text->isEmpty();
}

}  // namespace

router::VersionGateDecisionFields VersionGateDecision::fields() const {
  router::VersionGateDecisionFields f;
  f.mode = mode;
  f.version = version;
  if (requirement) {
    f.platformKey = requirement->platformKey;
    f.minimumSupportedVersion = requirement->minimumSupportedVersion;
    f.recommendedVersion = requirement->recommendedVersion;
    f.message = requirement->message;
  }
  return f;
}

QString versionGateModeText(VersionGateMode mode) {
  switch (mode) {
    case VersionGateMode::allow:
      return QStringLiteral("VersionGateMode.allow");
    case VersionGateMode::softPrompt:
      return QStringLiteral("VersionGateMode.softPrompt");
    case VersionGateMode::hardBlock:
      return QStringLiteral("VersionGateMode.hardBlock");
  }
  return {};
}

std::optional<UpdateRequirement> requirementForPlatform(const std::optional<VersionPolicy>& policy,
                                                        const QString& platformKey) {
  if (!policy || policy->isEmpty()) return std::nullopt;
  PlatformVersionPolicy entry;
  if (const PlatformVersionPolicy* found = policy->platforms.find(platformKey)) entry = *found;
  // Each limit falls back on its own: a platform entry with only a minimum still takes the
  // policy-wide recommended version.
  const std::optional<QString> minimum =
      present(entry.minSupportedVersion) ? entry.minSupportedVersion : policy->minSupportedVersion;
  std::optional<QString> recommended =
      present(entry.recommendedVersion) ? entry.recommendedVersion : policy->recommendedVersion;
  if (!present(minimum)) return std::nullopt;
  // With both limits equal, no version can pass the minimum and still be prompted.
  if (!present(recommended)) recommended = minimum;
  UpdateRequirement r;
  r.platformKey = platformKey;
  const QString message = policy->message.value_or(QString()).trimmed();
  r.message = message.isEmpty() ? kDefaultUpdateMessage : message;
  r.minimumSupportedVersion = *minimum;
  r.recommendedVersion = *recommended;
  r.platformPolicy = entry;
  return r;
}

VersionGateDecision decideVersionGate(const AppConfig& config, const QString& version) {
  VersionGateDecision d;
  d.version = version;
  const auto requirement = requirementForPlatform(config.versionPolicy);
  if (!requirement) return d;
  // The minimum is tested first, as a version below it is usually below the recommended one too.
  // With minimum 2.0.0 and recommended 2.3.0, 1.9.0 blocks, 2.1.0 prompts and 2.3.0 is allowed.
  if (isVersionLower(version, requirement->minimumSupportedVersion)) {
    d.mode = VersionGateMode::hardBlock;
    d.requirement = requirement;
  } else if (isVersionLower(version, requirement->recommendedVersion)) {
    d.mode = VersionGateMode::softPrompt;
    d.requirement = requirement;
  }
  return d;
}

QString normalizeAppVersion(const QString& reported) {
  QString text = reported.trimmed();
  const qsizetype plus = text.indexOf(QLatin1Char('+'));
  // "1.4.2+87" becomes "1.4.2"; a text that starts with "+" becomes empty and ends as "0.0.0".
  if (plus >= 0) text = text.left(plus).trimmed();
  return text.isEmpty() ? QStringLiteral("0.0.0") : text;
}

}  // namespace vorlen::version_gate
