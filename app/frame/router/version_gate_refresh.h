#pragma once
// When a change of the version gate holder makes the router evaluate its redirect again. Works on
// the compared fields of a decision, so the gate's own types plug in through a small adapter.
#include <QString>
#include <optional>

#include "frame/router/route_guards.h"

namespace vorlen::router {

// The fields of a version gate decision that tell two decisions apart (the platform policy of the
// requirement is not among them). An absent requirement has every requirement field absent.
struct VersionGateDecisionFields {
  VersionGateMode mode = VersionGateMode::allow;
  QString version;
  std::optional<QString> platformKey;
  std::optional<QString> minimumSupportedVersion;
  std::optional<QString> recommendedVersion;
  std::optional<QString> message;

  bool operator==(const VersionGateDecisionFields&) const = default;
};

bool sameVersionGateDecision(const VersionGateDecisionFields& a, const VersionGateDecisionFields& b);

// One state of the gate holder: loading, a value or a failure (a value may stay while reloading or
// after a failed reload).
struct VersionGateHolderState {
  bool isLoading = false;
  bool hasError = false;
  std::optional<VersionGateDecisionFields> value;
};

// previous is none before the holder's first state.
bool versionGateNeedsRefresh(const std::optional<VersionGateHolderState>& previous,
                             const VersionGateHolderState& next);

}  // namespace vorlen::router
