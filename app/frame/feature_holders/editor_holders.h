#pragma once
// The holders that the problem, lecture and spectrum editors share with their panels: where to jump next
// and whether a help bubble should open by itself. The jump from the to-do list is the to-do module's
// `todoLocateRequestProvider`.
#include <QString>
#include <optional>

#include "frame/feature_holders/value_notifiers.h"
#include "frame/values/moderation_locate.h"

namespace vorlen::feature_holders {

// The issue the spectrum editor should take the author to: the mailbox between the lists that set a
// target and the view that locates it (and clears it). Kept alive: it is set before its reader shows.
class IssueLocateTargetNotifier : public OptionalValueNotifier<values::ModerationIssueLocateTarget> {};
extern const state::NotifierHolder<IssueLocateTargetNotifier> issueLocateTargetProvider;

// A positive value asks the editor's help bubble to open itself. Kept alive: it is set before the editor
// that reads it is shown.
class HelpAutoOpenNotifier : public DefaultValueNotifier<int, 0> {};
extern const state::NotifierHolder<HelpAutoOpenNotifier> problemEditorHelpAutoOpenProvider;
extern const state::NotifierHolder<HelpAutoOpenNotifier> sectionEditorHelpAutoOpenProvider;
// Raised on the author's first entry into the solution flow editor; its title help opens itself.
extern const state::NotifierHolder<HelpAutoOpenNotifier> solutionFlowEditorHelpAutoOpenProvider;

}  // namespace vorlen::feature_holders
