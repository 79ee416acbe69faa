#pragma once
// The embed type keys and the two stored forms of an embed: bare ({type: payload}) and custom-wrapped
// ({"custom": JSON text of {type: payload}}). Readers accept both, and an already decoded object under
// "custom".
#include <QString>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext {

namespace embed_key {
inline constexpr char kMath[] = "math";
inline constexpr char kCustom[] = "custom";
inline constexpr char kTable[] = "table";
inline constexpr char kImage[] = "image";
inline constexpr char kVideo[] = "video";
inline constexpr char kAuthorTodo[] = "author_todo";
inline constexpr char kNodes[] = "nodes";
inline constexpr char kProposition[] = "proposition";
inline constexpr char kSolutionFlow[] = "solution_flow";
inline constexpr char kProblemPath[] = "problem_path";
// Builders of restricted editors for embeds none of their other builders handles; never stored.
inline constexpr char kUnknownMathFallback[] = "_unknown_math_embed";
inline constexpr char kRestrictedFinalAnswerFallback[] = "_restricted_final_answer_unknown_embed";
}  // namespace embed_key

// An embed before wrapping: its type key and its data.
struct CustomEmbedPayload {
  QString typeKey;
  Json data;
};

// The compact JSON text of {type key: data}.
QString encodeCustomEmbedPayload(const CustomEmbedPayload& payload);

// The custom-wrapped embed as an insert value: {"custom": "<JSON text of {type key: data}>"}.
struct CustomEmbedInsert {
  QString data;
  static CustomEmbedInsert fromPayload(const CustomEmbedPayload& payload);
  Json toInsert() const;
};

// Wraps a bare {type: payload} object.
Json wrapCustom(const Json& bareEmbed);

// The inner {type: payload} object of a custom-wrapped insert (text or object under "custom").
std::optional<Json> customInner(const Json& insertValue);

// An embed as its builder receives it: the custom wrapper opened, so both forms reach the same builder.
struct OpenedEmbed {
  QString type;
  Json data;
  bool wasWrapped = false;
};
// Nothing for an insert that is no one-key embed object (or a wrapper without a readable payload).
std::optional<OpenedEmbed> openEmbed(const Json& insertValue);

// Node reference embed ("nodes"): the JSON text of {"id", "title"}.
struct NodeReferenceEmbed {
  QString id;
  QString title;

  // The bare embed {"nodes": record text}; writers wrap it.
  Json toEmbed() const;
  // Strict reader of the record text: an object whose `id` and `title` are texts.
  static std::optional<NodeReferenceEmbed> fromData(const QString& dataText);
};

enum class PendingMediaKind { image, video };
QString pendingMediaKindName(PendingMediaKind kind);

// The embed of a picked medium not yet uploaded: custom-wrapped {embedUuid: "{\"type\":\"image\"}"}.
Json pendingMediaEmbed(const QString& embedUuid, PendingMediaKind kind);

struct PendingMediaEmbed {
  QString embedUuid;
  PendingMediaKind kind = PendingMediaKind::image;
  // A wrapper (text or object) whose first UUID-keyed entry holds a text of {"type": "image" | "video"}.
  static std::optional<PendingMediaEmbed> fromInsert(const Json& insertValue);
  bool operator==(const PendingMediaEmbed&) const = default;
};

// Image and video embeds ({"image": source}, {"video": source}), stored bare.
struct MediaEmbed {
  PendingMediaKind kind = PendingMediaKind::image;
  QString source;
  static std::optional<MediaEmbed> fromInsert(const Json& insertValue);
  Json toInsert() const;
  bool operator==(const MediaEmbed&) const = default;
};

// Clue embeds ("proposition"): the record text {"id", "plainText", "text", "contentDelta"}, written bare.
struct PropositionEmbed {
  // The decoded record of a bare or custom-wrapped clue embed; the empty object when it is unreadable.
  static Json dataOf(const Json& insertValue);
  // Its "id" as text; empty when absent.
  static QString propositionId(const Json& insertValue);
  static Json toInsert(const Json& record);
};

}  // namespace vorlen::richtext
