#pragma once
// Problems and their contents as the editors take them: prepared stored contents, blank problems and
// the refresh of a content's media entries.
#include <qcoro/qcorotask.h>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

#include "delta.h"
#include "frame/state/state.h"
#include "media_record.h"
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
// A blank problem of the signed-in user; throws as newBlankProblem.
Problem createBlankProblem(const state::Ref& ref);

// The media records of a content's entries, as the rich-text passes and builders read them.
std::vector<richtext::MediaRecord> mediaRecordsOf(const std::vector<CosIndex>& indexes);

// A fresh signed read address of one stored medium of a question; none when the server gives none.
using ProblemMediaRefresh =
    std::function<QCoro::Task<std::optional<QString>>(qint64 spectrumId, Uuid problemId, QString cosKey)>;
// The refresh the editors use: cos.getSpectrumContentSignedUrl through the run's server client.
extern const state::Holder<ProblemMediaRefresh> problemMediaRefreshProvider;

// For a stored content (one with an id) of a known spectrum: every media entry whose key is not a
// pending upload's gets a fresh address, all asked for together (an entry the server answers none for
// keeps none); the list keeps its order. Then prepared for editing. A failing request fails it all.
QCoro::Task<ProblemContent> refreshProblemContentMedia(ProblemContent content,
                                                       std::optional<qint64> spectrumId,
                                                       QSet<QString> pendingKeys,
                                                       ProblemMediaRefresh refresh);

// A stored document: an empty text is the empty document; a JSON list is the document (after the media
// pass over the records when a node id is given); anything else is the empty document, reported to the
// logs only.
richtext::Delta decodeDocument(const QString& text, const std::vector<CosIndex>& cosIndexes,
                               const std::optional<QString>& nodeId = std::nullopt);
// The text coerced to Delta JSON first; the empty document on any failure.
richtext::Delta decodeDocumentOrEmpty(const QString& text);

}  // namespace vorlen::node_sessions
