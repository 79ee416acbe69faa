/*
 * Reads, writes and finds author to-do records inside rich-text documents. Writing stores the
 * record as compact JSON text under its embed key; reading accepts such text or a plain object,
 * bare or inside a custom wrapper. Both collect functions pass insert values through the same
 * reader and keep a running offset. The open count is built on the collected list, so an embed the
 * reader rejects is not counted.
 */
#include "todo_embed.h"

#include "embed_forms.h"
#include "json_util.h"
#include "loose_values.h"
#include "runtime/errors.h"

namespace vorlen::richtext {

namespace {

// An object as it is, or a text decoding to one (a non-empty text when requireText is set).
std::optional<Json> objectOrDecoded(const Json& value) {
  if (value.is_object()) return value;
  if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
    auto decoded = decodeJson(std::string_view(value.get_ref<const std::string&>()));
    if (decoded && decoded->is_object()) return decoded;
  }
  return std::nullopt;
}

std::optional<Timestamp> createdAtOf(const Json* value) {
  if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) return std::nullopt;
  // A time that fails to parse becomes nothing instead of an error, so the rest of the to-do is
  // still read.
  try {
    return Timestamp::parseIso(toQString(value->get_ref<const std::string&>()));
  } catch (const ProtocolError&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<TodoEmbedData> TodoEmbedData::fromEmbedValue(const Json& insertValue) {
  if (!insertValue.is_object()) return std::nullopt;
  Json holder;
  const Json* todoEntry = member(insertValue, embed_key::kAuthorTodo);
  // A null bare entry counts as absent, so the custom wrapper is tried next.
  if (!todoEntry || todoEntry->is_null()) {
    const Json* custom = member(insertValue, embed_key::kCustom);
    if (!custom) return std::nullopt;
    auto inner = objectOrDecoded(*custom);
    if (!inner || inner->empty()) return std::nullopt;
    holder = std::move(*inner);
    todoEntry = member(holder, embed_key::kAuthorTodo);
    if (!todoEntry) return std::nullopt;
  }
  const auto record = objectOrDecoded(*todoEntry);
  if (!record) return std::nullopt;

  TodoEmbedData todo;
  const Json* id = member(*record, "id");
  todo.id = id ? jsonToText(*id).trimmed() : QString();
  // Only the id is required: a missing type becomes 0, missing content an empty text and a missing
  // resolved flag false.
  if (todo.id.isEmpty()) return std::nullopt;
  const Json* typeId = member(*record, "type_id");
  todo.typeId = typeId ? looseInt(*typeId).value_or(0) : 0;
  const Json* content = member(*record, "content");
  todo.content = content ? jsonToText(*content).trimmed() : QString();
  const Json* resolved = member(*record, "is_resolved");
  todo.isResolved = resolved ? looseBool(*resolved).value_or(false) : false;
  todo.createdAt = createdAtOf(member(*record, "created_at"));
  return todo;
}

QString todoTimestampText(const Timestamp& time) {
  const qint64 us = time.microsecondsSinceEpoch();
  // In C++ the remainder of a negative number is negative or zero, so times before the epoch are
  // shifted up: for us = -1 the remainder is -1, and adding 1000000 gives 999999. The second
  // modulo brings non-negative remainders back below 1000000.
  const qint64 fraction = ((us % 1000000) + 1000000) % 1000000;
  const QDateTime dt = time.toQDateTime();
  QString text = dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('.') +
                 QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0'));
  if (time.isUtc()) text += QLatin1Char('Z');
  return text;
}

Json createAuthorTodoEmbed(const QString& id, qint64 typeId, const QString& content, bool isResolved,
                           qint64 authorId, const Timestamp& createdAt) {
  return createAuthorTodoEmbed(id, typeId, content, isResolved, authorId, todoTimestampText(createdAt));
}

Json createAuthorTodoEmbed(const QString& id, qint64 typeId, const QString& content, bool isResolved,
                           qint64 authorId, const QString& createdAtText) {
  Json record = Json::object();
  record["id"] = toStdString(id);
  record["type_id"] = typeId;
  record["content"] = toStdString(content);
  record["is_resolved"] = isResolved;
  record["author_id"] = authorId;
  record["created_at"] = toStdString(createdAtText);
  Json embed = Json::object();
  embed[embed_key::kAuthorTodo] = compactJson(record);
  return embed;
}

qint64 todoAuthorKey(const QString& authorId) {
  if (authorId.isEmpty()) return 0;
  // FNV-1a over the UTF-16 units, folded to 31 bits so it stays positive everywhere it is stored.
  quint32 hash = 2166136261u;
  for (const QChar c : authorId) {
    hash ^= c.unicode();
    hash *= 16777619u;
  }
  return qint64(hash & 0x7fffffffu);
}

std::vector<TodoEmbedOccurrence> collectTodoEmbeds(const Delta& document) {
  std::vector<TodoEmbedOccurrence> out;
  qint64 offset = 0;
  for (const DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    if (op.isEmbedInsert()) {
      if (auto todo = TodoEmbedData::fromEmbedValue(op.embed())) out.push_back({std::move(*todo), offset});
    }
    // Added after the embed is recorded, so the stored offset excludes the embed itself.
    // Operations that are not inserts were skipped above and move nothing.
    offset += op.length();
  }
  return out;
}

std::vector<TodoEmbedOccurrence> collectTodoEmbeds(const Json& ops) {
  std::vector<TodoEmbedOccurrence> out;
  if (!ops.is_array()) return out;
  qint64 offset = 0;
  for (const Json& item : ops) {
    const Json* insert = member(item, "insert");
    if (!insert) continue;
    if (auto todo = TodoEmbedData::fromEmbedValue(*insert)) out.push_back({std::move(*todo), offset});
    // Text counts in UTF-16 units and other values as one position: after "Hi" an embed gets
    // offset 2, and whatever follows it starts at 3.
    offset += insert->is_string() ? utf16Length(insert->get_ref<const std::string&>()) : 1;
  }
  return out;
}

qint64 countOpenTodoEmbeds(const Delta& document) {
  qint64 open = 0;
  for (const auto& occurrence : collectTodoEmbeds(document)) {
    if (!occurrence.todo.isResolved) ++open;
  }
  return open;
}

}  // namespace vorlen::richtext
