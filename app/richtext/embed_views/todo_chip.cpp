#include "todo_chip.h"

#include "json_util.h"
#include "loose_values.h"
#include "plain_text.h"
#include "todo_embed.h"

namespace vorlen::richtext {

TodoChipData todoChipDataOf(const Json& data) {
  TodoChipData todo;
  const auto record = mapFromValueOrJsonText(data);
  if (!record) return todo;
  if (const std::string* content = stringMember(*record, "content")) todo.content = toQString(*content);
  if (const Json* resolved = member(*record, "is_resolved"); resolved && resolved->is_boolean()) {
    todo.isResolved = resolved->get<bool>();
  }
  if (const Json* type = member(*record, "type_id")) todo.typeId = looseInt(*type).value_or(0);
  if (const Json* author = member(*record, "author_id")) todo.authorKey = looseInt(*author);
  return todo;
}

bool isTodoVisibleTo(const TodoChipData& todo, const std::optional<QString>& signedInAuthorId) {
  if (!signedInAuthorId || signedInAuthorId->isEmpty()) return false;
  return !todo.authorKey || *todo.authorKey == todoAuthorKey(*signedInAuthorId);
}

QString todoChipText(const TodoChipData& todo) {
  return todo.content.isEmpty() ? QStringLiteral("TODO") : todo.content;
}

QString todoChipPlainText(const Json& data, const std::optional<QString>& signedInAuthorId) {
  if (!isTodoVisibleTo(todoChipDataOf(data), signedInAuthorId)) return QString();
  Json embed = Json::object();
  embed["author_todo"] = data;
  return embedPlainText(embed);
}

}  // namespace vorlen::richtext
