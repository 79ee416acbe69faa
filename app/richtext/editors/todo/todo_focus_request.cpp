/*
 * Tells whether a focus request concerns the node and problem content on screen, and finds the
 * offset of a to-do in a document from its id.
 */
#include "todo_focus_request.h"

#include "todo_embed.h"

namespace vorlen::todo {

bool TodoFocusRequest::targets(const Uuid& shownNodeId,
                               const std::optional<Uuid>& shownProblemContentId) const {
  // Without a content id the request matches any content of its node.
  if (nodeId != shownNodeId) return false;
  return !problemContentId || problemContentId == shownProblemContentId;
}

const state::NotifierHolder<TodoFocusRequestNotifier> todoFocusRequestProvider(
    QStringLiteral("todoFocusRequestProvider"), state::Life::keepAlive);

std::optional<qint64> todoOffsetIn(const richtext::Delta& document, const QString& todoId) {
  const QString wanted = todoId.trimmed();
  // A blank id stops here and can't match an embed with an empty id.
  if (wanted.isEmpty()) return std::nullopt;
  for (const auto& occurrence : richtext::collectTodoEmbeds(document)) {
    if (occurrence.todo.id == wanted) return occurrence.offset;
  }
  return std::nullopt;
}

}  // namespace vorlen::todo
