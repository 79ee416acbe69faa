/*
 * Defines the holders that carry a jump target or a help request to an editor. The three help
 * holders share one notifier type but are separate objects, so each editor has its own value to
 * raise and read.
 */
#include "frame/feature_holders/editor_holders.h"

namespace vorlen::feature_holders {

const state::NotifierHolder<IssueLocateTargetNotifier> issueLocateTargetProvider(
    QStringLiteral("issueLocateTargetProvider"), state::Life::keepAlive);
const state::NotifierHolder<HelpAutoOpenNotifier> problemEditorHelpAutoOpenProvider(
    QStringLiteral("problemEditorHelpAutoOpenProvider"), state::Life::keepAlive);
const state::NotifierHolder<HelpAutoOpenNotifier> sectionEditorHelpAutoOpenProvider(
    QStringLiteral("sectionEditorHelpAutoOpenProvider"), state::Life::keepAlive);
const state::NotifierHolder<HelpAutoOpenNotifier> solutionFlowEditorHelpAutoOpenProvider(
    QStringLiteral("solutionFlowEditorHelpAutoOpenProvider"), state::Life::keepAlive);

}  // namespace vorlen::feature_holders
