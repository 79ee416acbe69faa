/*
 * Turns a to-do between its stored JSON map, the choices made in a dialog and the embed in a
 * document. An edit reads the old map into a choice, builds a new map from both, and swaps the
 * embed in place; a new to-do skips the first step and goes in at the selection. Missing or
 * unreadable fields become empty text, 0 or false, so damaged data can still be opened.
 */
#include "todo_item.h"

#include <QUuid>

#include "embed_forms.h"
#include "json_util.h"
#include "loose_values.h"
#include "runtime/errors.h"
#include "todo_embed.h"

namespace vorlen::todo {

namespace {

QString textOf(const Json& map, const char* key) {
  const Json* value = richtext::member(map, key);
  return value ? richtext::jsonToText(*value) : QString();
}

qint64 intOf(const Json& map, const char* key) {
  const Json* value = richtext::member(map, key);
  return value ? richtext::looseInt(*value).value_or(0) : 0;
}

bool boolOf(const Json& map, const char* key) {
  const Json* value = richtext::member(map, key);
  return value ? richtext::looseBool(*value).value_or(false) : false;
}

// Gives nothing for a missing, non-text or unparsable time, which lets callers fall back to the
// raw text.
std::optional<Timestamp> timeOf(const Json& map) {
  const Json* value = richtext::member(map, "created_at");
  if (!value || !value->is_string()) return std::nullopt;
  try {
    return Timestamp::parseIso(toQString(value->get_ref<const std::string&>()));
  } catch (const ProtocolError&) {
    return std::nullopt;
  }
}

}  // namespace

// An edit keeps id, author and creation time and takes only type, content and resolved state from
// the choice. The map starts empty, so other keys of the existing one are not carried over.
Json buildTodoMap(const std::optional<Json>& existing, const TodoItemChoice& choice, qint64 signedInAuthorKey,
                  const Timestamp& now) {
  Json map = Json::object();
  if (existing) {
    map["id"] = toStdString(textOf(*existing, "id"));
  } else {
    map["id"] = toStdString(QUuid::createUuid().toString(QUuid::WithoutBraces));
  }
  map["type_id"] = choice.typeId;
  map["content"] = toStdString(choice.content);
  // A new to-do starts unresolved, whatever the choice says.
  map["is_resolved"] = existing ? choice.isResolved : false;
  map["author_id"] = existing ? intOf(*existing, "author_id") : signedInAuthorKey;
  if (existing) {
    // The stored moment written back in the stored form; an unreadable one stays as it was.
    const std::optional<Timestamp> stored = timeOf(*existing);
    map["created_at"] = stored ? toStdString(richtext::todoTimestampText(*stored))
                               : toStdString(textOf(*existing, "created_at"));
  } else {
    map["created_at"] = toStdString(richtext::todoTimestampText(now));
  }
  return map;
}

std::optional<Json> todoMapOf(const Json& data) {
  return richtext::mapFromValueOrJsonText(data);
}

TodoItemChoice choiceOf(const std::optional<Json>& existing) {
  if (!existing) return {};
  return {textOf(*existing, "content"), intOf(*existing, "type_id"), boolOf(*existing, "is_resolved")};
}

Json todoEmbedOfMap(const Json& map) {
  const std::optional<Timestamp> time = timeOf(map);
  const QString createdAt = time ? richtext::todoTimestampText(*time) : textOf(map, "created_at");
  const Json bare =
      richtext::createAuthorTodoEmbed(textOf(map, "id"), intOf(map, "type_id"), textOf(map, "content"),
                                      boolOf(map, "is_resolved"), intOf(map, "author_id"), createdAt);
  return richtext::wrapCustom(bare);
}

// With length 10 the last index is 9: a selection from 7 to 10 gives index 7 and length 2, sparing
// the break at 9. An unset selection inserts just before that break, and an empty document gives
// 0, 0.
TodoInsertionRange todoInsertionRange(qint64 documentLength,
                                      const richtext::editor::TextSelection& selection) {
  const qint64 last = std::max<qint64>(0, documentLength - 1);
  if (selection.base < 0 || selection.extent < 0) return {last, 0};
  const qint64 index = std::clamp<qint64>(selection.start(), 0, last);
  // The final line break is never replaced.
  const qint64 length = std::clamp<qint64>(selection.end() - selection.start(), 0, last - index);
  return {index, length};
}

bool insertTodoEmbedAtSelection(richtext::editor::RichTextController& controller, const Json& map) {
  const TodoInsertionRange range = todoInsertionRange(controller.length(), controller.selection());
  // An embed takes up one position, so the caret lands right after it.
  return controller.replaceEmbed(range.index, range.length, todoEmbedOfMap(map), nullptr,
                                 richtext::editor::TextSelection::collapsed(range.index + 1));
}

// The offset must be the embed's own, since exactly the one position there is replaced.
bool replaceTodoEmbedAt(richtext::editor::RichTextController& controller, qint64 offset, const Json& map) {
  return controller.replaceEmbed(offset, 1, todoEmbedOfMap(map), nullptr,
                                 richtext::editor::TextSelection::collapsed(offset + 1));
}

}  // namespace vorlen::todo
