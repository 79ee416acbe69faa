#pragma once
// Problems and their contents as the editors take them: prepared stored contents, blank problems and
// the refresh of a content's media entries.
#include <qcoro/qcorotask.h>
#include <functional>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "records.h"

namespace vorlen::node_sessions {

inline constexpr char kBlankProblemNeedsSignInText[] = "当前未登录，无法创建空白题目";

// The answer as a Delta JSON text; a content with a server id drops its tempId, one with neither gets
// a fresh UUID as tempId.
ProblemContent prepareProblemContentForEditing(ProblemContent content);

// A problem with an empty content and answer, a fresh tempId and the user as its author. Throws
// StateError when nobody is signed in.
Problem newBlankProblem(const std::optional<Uuid>& signedInUser);
// A new problem node holding one blank problem; throws as newBlankProblem.
ServerNode newBlankProblemNodeForUser(const std::optional<Uuid>& signedInUser);

// The signed-in user's auth user id as the run's session holds it, or none.
std::optional<Uuid> signedInUserOf(const state::Ref& ref);

// A media entry that is still waiting for its upload.
bool isPendingUpload(const CosIndex& index);

// Fetches fresh entries (signed addresses) for stored media entries.
using ProblemMediaRefresh = std::function<QCoro::Task<std::vector<CosIndex>>(std::vector<CosIndex>)>;
// The refresh the editors use; by default the entries come back as they are.
extern const state::Holder<ProblemMediaRefresh> problemMediaRefreshProvider;

// For a stored content with media: the entries that are not pending uploads replaced by their fresh
// ones (matched by key; others unchanged); then prepared for editing.
QCoro::Task<ProblemContent> refreshProblemContentMedia(ProblemContent content, ProblemMediaRefresh refresh);

}  // namespace vorlen::node_sessions
