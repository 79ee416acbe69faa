/*
 * Feeds the gate decision from three sources: the start-up configuration, a policy fetched later
 * and the version the application reports. The gate watches all of them, so a change in one leads
 * to a new decision. A recheck fetches the policy first and only then invalidates the version and
 * the gate, so the new decision is built on the fresh policy. The router reads the outcome through
 * reduced views and is told only of changes that matter to it.
 */
#include "version_gate_holders.h"

#include <QCoreApplication>
#include <QPointer>

#include "frame/app_state/app_sources.h"
#include "frame/app_state/await_holder.h"

namespace vorlen::version_gate {

using state::Life;
using state::Ref;

QString readAppVersion() {
  try {
    return normalizeAppVersion(QCoreApplication::applicationVersion());
  } catch (...) {
    return QStringLiteral("0.0.0");
  }
}

const state::FutureHolder<QString> appVersionProvider(
    QStringLiteral("appVersionProvider"), [](Ref) -> QCoro::Task<QString> { co_return readAppVersion(); },
    Life::keepAlive);

// Starts with none, which lets the start-up configuration's policy apply until a refresh succeeds.
std::optional<VersionPolicy> VersionPolicyRefresh::build(Ref) {
  return std::nullopt;
}

QCoro::Task<void> VersionPolicyRefresh::refresh() {
  QPointer<state::StateContainer> container(&ref().container());
  try {
    const app_state::ConfigReload reload = container->read(app_state::configReloadProvider);
    const AppConfig config = co_await reload();
    // The notifier may have been disposed while the configuration loaded, so the state is set only
    // if it is still mounted.
    if (mounted()) setState(config.versionPolicy);
  } catch (...) {
    // The previous policy stays in force.
  }
}

const state::NotifierHolder<VersionPolicyRefresh> versionPolicyRefreshProvider(
    QStringLiteral("versionPolicyRefreshProvider"), Life::keepAlive);

std::optional<VersionPolicy> effectiveVersionPolicy(const Ref& ref) {
  const auto& refreshed = ref.watch(versionPolicyRefreshProvider);
  // Read before the early return so that both holders are watched, whichever policy wins.
  const AppConfig& config = ref.watch(app_state::appConfigSourceProvider);
  if (refreshed) return refreshed;
  return config.versionPolicy;
}

QCoro::Task<VersionGateDecision> VersionGate::build(Ref ref) {
  AppConfig config = ref.watch(app_state::appConfigSourceProvider);
  // Changes only the local copy, so decideVersionGate sees the effective policy in the place where
  // it looks for one.
  config.versionPolicy = effectiveVersionPolicy(ref);
  ref.watch(appVersionProvider);
  const QString text = co_await app_state::awaitHolderValue(ref.container(), appVersionProvider);
  co_return decideVersionGate(config, text);
}

QCoro::Task<void> VersionGate::recheck() {
  QPointer<state::StateContainer> container(&ref().container());
  co_await container->notifier(versionPolicyRefreshProvider).refresh();
  // The container can be destroyed during the refresh; the guarded pointer shows this before it is
  // used again. A failed refresh does not throw, so the recheck goes on with the earlier policy.
  if (!container) co_return;
  container->invalidate(appVersionProvider);
  container->invalidate(versionGateProvider);
  co_await app_state::awaitHolderValue(*container, versionGateProvider);
}

const state::AsyncNotifierHolder<VersionGate> versionGateProvider(QStringLiteral("versionGateProvider"),
                                                                  Life::keepAlive);

router::VersionGateMode currentVersionGateMode(state::StateContainer& container) {
  const auto* value = container.peek(versionGateProvider);
  // A first load or an error without a value counts as allow, so the router does not block before
  // a decision exists.
  if (!value || !value->valueOrNull()) return router::VersionGateMode::allow;
  return value->valueOrNull()->mode;
}

router::VersionGateHolderState versionGateHolderStateOf(const state::AsyncValue<VersionGateDecision>& value) {
  router::VersionGateHolderState out;
  out.isLoading = value.isLoading();
  out.hasError = value.hasError();
  if (const VersionGateDecision* decision = value.valueOrNull()) out.value = decision->fields();
  return out;
}

void onVersionGateDecisionChanges(state::StateContainer& container, QObject* owner,
                                  std::function<void()> refresh) {
  container.listen(versionGateProvider, owner,
                   [refresh](const std::optional<state::AsyncValue<VersionGateDecision>>& previous,
                             const state::AsyncValue<VersionGateDecision>& next) {
                     std::optional<router::VersionGateHolderState> before;
                     if (previous) before = versionGateHolderStateOf(*previous);
                     // Both states are reduced to what the router compares; `before` stays empty
                     // when there was no previous state.
                     if (router::versionGateNeedsRefresh(before, versionGateHolderStateOf(next))) refresh();
                   });
}

}  // namespace vorlen::version_gate
