#pragma once
// The to-do map the item dialog produces, the embed written for it, and where a new one goes in a
// document.
#include <QString>
#include <optional>

#include "richtext/editor/rich_text_controller.h"
#include "runtime/json.h"
#include "runtime/timestamp.h"

namespace vorlen::todo {

// What the author chose in the dialog.
struct TodoItemChoice {
  QString content;  // trimmed, never empty
  qint64 typeId = 0;
  bool isResolved = false;
};

// The six keys in order: "id", "type_id", "content", "is_resolved", "author_id", "created_at". An
// existing to-do keeps its id, author and time; a new one gets a fresh id, the signed-in author's key
// and `now` in the stored time form, and is never resolved.
Json buildTodoMap(const std::optional<Json>& existing, const TodoItemChoice& choice, qint64 signedInAuthorKey,
                  const Timestamp& now);

// The existing to-do's map as a tapped embed's data gives it (an object or its JSON text); none when the
// data is no object. Ids given as decimal texts read as the integers they hold.
std::optional<Json> todoMapOf(const Json& data);
// The state the dialog starts from.
TodoItemChoice choiceOf(const std::optional<Json>& existing);

// The custom-wrapped embed of a map, its time in the stored form (a stored text that does not read as a
// time stays as it is).
Json todoEmbedOfMap(const Json& map);

struct TodoInsertionRange {
  qint64 index = 0;
  qint64 length = 0;
  bool operator==(const TodoInsertionRange&) const = default;
};
// The selection replaced, or before the final line break when there is no selection (a negative
// offset); never past the final line break.
TodoInsertionRange todoInsertionRange(qint64 documentLength,
                                      const richtext::editor::TextSelection& selection);

// Replaces the controller's selection with the to-do and puts the caret right after it.
bool insertTodoEmbedAtSelection(richtext::editor::RichTextController& controller, const Json& map);
// Puts the to-do in place of the embed at the offset, the caret right after it.
bool replaceTodoEmbedAt(richtext::editor::RichTextController& controller, qint64 offset, const Json& map);

}  // namespace vorlen::todo
