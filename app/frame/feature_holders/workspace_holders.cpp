#include "frame/feature_holders/workspace_holders.h"

namespace vorlen::feature_holders {

const state::Holder<Preferences*> workspacePreferencesProvider(
    QStringLiteral("workspacePreferencesProvider"), [](state::Ref) -> Preferences* { return nullptr; },
    state::Life::keepAlive);

WorkspaceLayout WorkspaceLayoutNotifier::build(state::Ref ref) {
  const Preferences* preferences = ref.read(workspacePreferencesProvider);
  const auto stored =
      preferences ? preferences->getString(QString::fromLatin1(kWorkspaceLayoutKey)) : std::nullopt;
  return stored == QStringLiteral("dual") ? WorkspaceLayout::dual : WorkspaceLayout::single;
}

void WorkspaceLayoutNotifier::ensureDual() {
  setState(WorkspaceLayout::dual);
  if (Preferences* preferences = ref().read(workspacePreferencesProvider)) {
    preferences->setValue(QString::fromLatin1(kWorkspaceLayoutKey), QStringLiteral("dual"));
  }
}

const state::NotifierHolder<WorkspaceLayoutNotifier> workspaceLayoutProvider(
    QStringLiteral("workspaceLayoutProvider"), state::Life::keepAlive);
const state::NotifierHolder<WorkspaceSelectionNotifier> workspaceSelectedNodeProvider(
    QStringLiteral("workspaceSelectedNodeProvider"));

const state::NotifierHolder<WorkspaceRightPaneModeNotifier> workspaceRightPaneModeProvider(
    QStringLiteral("workspaceRightPaneModeProvider"));
const state::NotifierHolder<FocusScopeClaimNotifier> focusScopeClaimProvider(
    QStringLiteral("focusScopeClaimProvider"));

}  // namespace vorlen::feature_holders
