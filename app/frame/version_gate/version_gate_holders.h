#pragma once
// The app-wide holders of the version gate: the running version, the policy fetched after start-up and
// the decision the router and the banner read.
#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

#include "frame/config/version_policy.h"
#include "frame/router/version_gate_refresh.h"
#include "frame/state/state.h"
#include "frame/version_gate/version_gate_decision.h"

namespace vorlen::version_gate {

// The version the platform reports, normalized; "0.0.0" when it reports nothing usable.
QString readAppVersion();

extern const state::FutureHolder<QString> appVersionProvider;

class VersionPolicyRefresh : public state::Notifier<std::optional<VersionPolicy>> {
 public:
  std::optional<VersionPolicy> build(state::Ref ref) override;
  // Loads the merged configuration and takes its policy (none included); a failure keeps the state.
  QCoro::Task<void> refresh();
};
extern const state::NotifierHolder<VersionPolicyRefresh> versionPolicyRefreshProvider;

// The refreshed policy when there is one, else the policy of the start-up configuration; watches both.
std::optional<VersionPolicy> effectiveVersionPolicy(const state::Ref& ref);

class VersionGate : public state::AsyncNotifier<VersionGateDecision> {
 public:
  QCoro::Task<VersionGateDecision> build(state::Ref ref) override;
  // Refreshes the policy, asks the platform for the version again and waits for the new decision.
  QCoro::Task<void> recheck();
};
extern const state::AsyncNotifierHolder<VersionGate> versionGateProvider;

// The router's view of the gate: a missing value counts as allow.
router::VersionGateMode currentVersionGateMode(state::StateContainer& container);

// What the router compares of one state of the gate holder.
router::VersionGateHolderState versionGateHolderStateOf(const state::AsyncValue<VersionGateDecision>& value);

// Runs `refresh` when a change of the gate holder changes what the router would decide (not for a
// reload that ends in the same decision); while `owner` lives.
void onVersionGateDecisionChanges(state::StateContainer& container, QObject* owner,
                                  std::function<void()> refresh);

}  // namespace vorlen::version_gate
