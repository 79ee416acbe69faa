#include "frame/feature_holders/workspace_holders.h"

namespace vorlen::feature_holders {

const state::NotifierHolder<WorkspaceRightPaneModeNotifier> workspaceRightPaneModeProvider(
    QStringLiteral("workspaceRightPaneModeProvider"));
const state::NotifierHolder<FocusScopeClaimNotifier> focusScopeClaimProvider(
    QStringLiteral("focusScopeClaimProvider"));

}  // namespace vorlen::feature_holders
