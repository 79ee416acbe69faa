#pragma once
// The Delta document: an ordered list of insert, retain and delete operations with optional attributes.
// Lengths and offsets count UTF-16 units; an embed counts as one.
#include <QString>
#include <optional>
#include <vector>

#include "runtime/json.h"

namespace vorlen::richtext {

class DeltaOp {
 public:
  enum class Type { Insert, Retain, Delete };

  static DeltaOp insertText(QString text, Json attributes = nullptr);
  // An embed: a JSON object whose one key names its type.
  static DeltaOp insertEmbed(Json embed, Json attributes = nullptr);
  static DeltaOp retain(qint64 count, Json attributes = nullptr);
  static DeltaOp remove(qint64 count);

  Type type() const { return type_; }
  bool isInsert() const { return type_ == Type::Insert; }
  bool isRetain() const { return type_ == Type::Retain; }
  bool isDelete() const { return type_ == Type::Delete; }
  bool isTextInsert() const { return type_ == Type::Insert && !embed_.is_object(); }
  bool isEmbedInsert() const { return type_ == Type::Insert && embed_.is_object(); }

  const QString& text() const { return text_; }
  const Json& embed() const { return embed_; }
  qint64 count() const { return count_; }
  // A non-empty object, or null when the operation has no attributes.
  const Json& attributes() const { return attributes_; }
  bool hasAttributes() const { return attributes_.is_object(); }

  qint64 length() const;
  // The insert value as JSON: the text, or the embed object.
  Json insertValue() const;
  Json toJson() const;

  // The editor component's operation reader: an object with `insert` (text or object), `retain` or `delete`
  // (a count) and optional `attributes` (an object). Nothing for any other shape.
  static std::optional<DeltaOp> fromJson(const Json& value);

  bool operator==(const DeltaOp& other) const;

 private:
  friend class Delta;
  friend class DeltaOpIterator;
  DeltaOp(Type type, QString text, Json embed, qint64 count, Json attributes);

  Type type_ = Type::Insert;
  QString text_;
  Json embed_;
  qint64 count_ = 0;
  Json attributes_;
};

class Delta {
 public:
  Delta() = default;
  explicit Delta(std::vector<DeltaOp> ops) : ops_(std::move(ops)) {}

  // Builders: empty texts and zero counts add nothing; empty attribute objects count as none.
  Delta& insert(const QString& text, const Json& attributes = nullptr);
  Delta& insertEmbed(const Json& embed, const Json& attributes = nullptr);
  Delta& retain(qint64 count, const Json& attributes = nullptr);
  Delta& remove(qint64 count);

  // Appends with the merge rule: adjacent deletes add up, an insert goes before a trailing delete, and
  // adjacent texts (or retains) with equal attributes join into one operation.
  Delta& push(DeltaOp op);

  const std::vector<DeltaOp>& ops() const { return ops_; }
  bool isEmpty() const { return ops_.empty(); }
  qint64 length() const;
  bool isInsertOnly() const;
  bool hasEmbed() const;

  // Applies other after this (the change-set composition of the editor component).
  Delta compose(const Delta& other) const;
  // Drops a trailing retain without attributes.
  Delta& chop();

  Json toJson() const;
  // The compact JSON text of the operation list.
  QString toJsonText() const;

  // Reads a list of operations as the editor component does: items that are not objects are skipped; an
  // object that is no operation fails the whole list.
  static std::optional<Delta> fromJson(const Json& list);

  bool operator==(const Delta& other) const { return ops_ == other.ops_; }

 private:
  std::vector<DeltaOp> ops_;
};

// The empty document: one operation inserting "\n".
Delta emptyDocument();

// A document as the editor holds it: insert-only, not empty, ending with a text that ends in "\n". A list
// that ends otherwise gets its newline added; lists with other operations are refused.
std::optional<Delta> documentFromOps(const Json& list);

}  // namespace vorlen::richtext
