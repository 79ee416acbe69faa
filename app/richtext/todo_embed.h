#pragma once
// Author to-do embeds ("author_todo"): the JSON text of {"id", "type_id", "content", "is_resolved",
// "author_id", "created_at"}, always written custom-wrapped.
#include <QString>
#include <optional>
#include <vector>

#include "delta.h"
#include "delta_json.h"
#include "runtime/json.h"
#include "runtime/timestamp.h"

namespace vorlen::richtext {

struct TodoEmbedData {
  QString id;
  qint64 typeId = 0;
  QString content;
  bool isResolved = false;
  std::optional<Timestamp> createdAt;

  // Reads a bare or custom-wrapped insert value; nothing for bad data or a blank id.
  static std::optional<TodoEmbedData> fromEmbedValue(const Json& insertValue);
  bool operator==(const TodoEmbedData&) const = default;
};

struct TodoEmbedOccurrence {
  TodoEmbedData todo;
  qint64 offset = 0;  // document positions before the embed
};

// The bare embed {"author_todo": record text}; writers wrap it with wrapCustom.
Json createAuthorTodoEmbed(const QString& id, qint64 typeId, const QString& content, bool isResolved,
                           qint64 authorId, const Timestamp& createdAt);
// The same with the creation time as stored text, for a to-do whose stored time does not read as one.
Json createAuthorTodoEmbed(const QString& id, qint64 typeId, const QString& content, bool isResolved,
                           qint64 authorId, const QString& createdAtText);

// The stored time form: date, "T", time with six fraction digits, and "Z" for UTC.
QString todoTimestampText(const Timestamp& time);

// The author key stored in "author_id": a stable non-negative hash of the author id's text (0 without
// one). The to-do view compares against the same hash.
qint64 todoAuthorKey(const QString& authorId);

std::vector<TodoEmbedOccurrence> collectTodoEmbeds(const Delta& document);
std::vector<TodoEmbedOccurrence> collectTodoEmbeds(const Json& ops);
qint64 countOpenTodoEmbeds(const Delta& document);

namespace detail {
inline const QString& deltaFieldText(const QString& text) {
  return text;
}
inline QString deltaFieldText(const std::optional<QString>& text) {
  return text.value_or(QString());
}
}  // namespace detail

// Open to-dos of a solution flow: those of every segment's derivation, output and narrative.
template <typename Flow>
qint64 countFlowTodoEmbeds(const Flow& flow) {
  qint64 count = 0;
  for (const auto& segment : flow.segments) {
    count += countOpenTodoEmbeds(deltaFromJsonLenient(detail::deltaFieldText(segment.derivationDelta)));
    count += countOpenTodoEmbeds(deltaFromJsonLenient(detail::deltaFieldText(segment.outputDelta)));
    count += countOpenTodoEmbeds(deltaFromJsonLenient(detail::deltaFieldText(segment.narrativeDelta)));
  }
  return count;
}

}  // namespace vorlen::richtext
