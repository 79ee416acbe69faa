/*
 * Decides whether a pending jump concerns the text an editor shows, and finds the to-do's offset
 * in it.
 */
#include "todo_locate_request.h"

#include "todo_embed.h"

namespace vorlen::todo {

bool TodoLocateRequest::targets(const Uuid& shownNodeId,
                                const std::optional<Uuid>& shownProblemContentId) const {
  if (nodeId != shownNodeId) return false;
  // A request without a question id accepts whichever question the editor shows.
  return !problemContentId || problemContentId == shownProblemContentId;
}

const state::NotifierHolder<TodoLocateRequestNotifier> todoLocateRequestProvider(
    QStringLiteral("todoLocateRequestProvider"), state::Life::keepAlive);

std::optional<qint64> todoOffsetIn(const richtext::Delta& document, const QString& todoId) {
  const QString wanted = todoId.trimmed();
  // An empty id must not match a to-do whose own id is empty.
  if (wanted.isEmpty()) return std::nullopt;
  for (const auto& occurrence : richtext::collectTodoEmbeds(document)) {
    // With duplicate ids the first collected one wins.
    if (occurrence.todo.id == wanted) return occurrence.offset;
  }
  return std::nullopt;
}

}  // namespace vorlen::todo
