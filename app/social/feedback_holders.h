#pragma once
// The signed-in user's feedback cases and one case by its id. A live feedback event invalidates both,
// so whatever watches them loads again.
#include <QString>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::social {

// The user's cases in the server's order (the first 100).
extern const state::FutureHolder<std::vector<FeedbackCase>> myFeedbackCasesProvider;

// The key of a case: its id as text, trimmed and lower-cased.
QString feedbackCaseKey(const QString& caseId);
// One case with its messages, by key; a key that is no case id fails the holder.
extern const state::Family<QString, state::FutureHolder<FeedbackCase>> feedbackCaseDetailProvider;

// Invalidates the list and the case of the key (a change pushed by the server).
void refreshFeedbackCase(state::StateContainer& container, const QString& caseId);

}  // namespace vorlen::social
