#pragma once
// The caret target that the jump from the to-do list leaves for the node editors: the node, the to-do's
// id and, for a question's content, the question. An editor that shows that text puts its caret on the
// to-do and clears the request.
#include <QString>
#include <optional>

#include "delta.h"
#include "frame/feature_holders/value_notifiers.h"
#include "runtime/uuid.h"

namespace vorlen::todo {

struct TodoLocateRequest {
  Uuid nodeId;
  QString todoId;
  // The content id of the question whose content holds the to-do; none for a node's own text.
  std::optional<Uuid> problemContentId;

  // Whether an editor of this node (and of this question, when the request names one) is meant.
  bool targets(const Uuid& shownNodeId, const std::optional<Uuid>& shownProblemContentId) const;
  bool operator==(const TodoLocateRequest&) const = default;
};

class TodoLocateRequestNotifier : public feature_holders::OptionalValueNotifier<TodoLocateRequest> {};
// Kept alive: the request is set before the editor that reads it is shown.
extern const state::NotifierHolder<TodoLocateRequestNotifier> todoLocateRequestProvider;

// The offset of the to-do whose id is the trimmed id; none for an empty id or when the text has none.
std::optional<qint64> todoOffsetIn(const richtext::Delta& document, const QString& todoId);

}  // namespace vorlen::todo
