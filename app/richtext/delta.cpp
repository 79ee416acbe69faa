/*
 * Builds, composes and serialises lists of insert, retain and delete operations. The builders go
 * through push, which keeps a list in merged form, while fromJson and the start of compose append
 * operations as they come. compose walks both lists with one DeltaOpIterator each, cutting
 * operations into pieces of equal length and combining each pair. The DeltaOp constructor
 * normalises attributes, so null means none everywhere; code that assigns attributes_ directly
 * must keep that up.
 */
#include "delta.h"

#include <algorithm>
#include <limits>

#include "json_util.h"

namespace vorlen::richtext {

namespace {

// An empty object becomes null so that hasAttributes, which only asks for an object, is false for
// it.
Json normalisedAttributes(const Json& attributes) {
  return attributes.is_object() && !attributes.empty() ? attributes : Json(nullptr);
}

// Composition of attribute sets: other's entries win; nulls are kept only for retains over retains.
Json composeAttributes(const Json& base, const Json& other, bool keepNull) {
  Json result = Json::object();
  if (other.is_object()) {
    for (auto it = other.begin(); it != other.end(); ++it) {
      // With base {bold: true} and other {bold: null, italic: true} the result is {italic: true};
      // with keepNull bold stays as null, so the removal is still there when the change is applied
      // to a document later.
      if (keepNull || !it.value().is_null()) result[it.key()] = it.value();
    }
  }
  if (base.is_object()) {
    for (auto it = base.begin(); it != base.end(); ++it) {
      // A key that other sets to null counts as present, so base's value does not come back.
      if (!other.is_object() || !other.contains(it.key())) result[it.key()] = it.value();
    }
  }
  return normalisedAttributes(result);
}

constexpr qint64 kInfinity = std::numeric_limits<qint64>::max();

}  // namespace

DeltaOp::DeltaOp(Type type, QString text, Json embed, qint64 count, Json attributes)
    : type_(type),
      text_(std::move(text)),
      embed_(std::move(embed)),
      count_(count),
      attributes_(normalisedAttributes(attributes)) {}

DeltaOp DeltaOp::insertText(QString text, Json attributes) {
  return DeltaOp(Type::Insert, std::move(text), nullptr, 0, std::move(attributes));
}

DeltaOp DeltaOp::insertEmbed(Json embed, Json attributes) {
  // isEmbedInsert goes by the object type of embed_, so any other value would turn the operation
  // into an empty text insert.
  if (!embed.is_object()) embed = Json::object();
  return DeltaOp(Type::Insert, QString(), std::move(embed), 0, std::move(attributes));
}

DeltaOp DeltaOp::retain(qint64 count, Json attributes) {
  return DeltaOp(Type::Retain, QString(), nullptr, count, std::move(attributes));
}

DeltaOp DeltaOp::remove(qint64 count) {
  return DeltaOp(Type::Delete, QString(), nullptr, count, nullptr);
}

qint64 DeltaOp::length() const {
  if (type_ != Type::Insert) return count_;
  return embed_.is_object() ? 1 : text_.size();
}

Json DeltaOp::insertValue() const {
  return embed_.is_object() ? embed_ : Json(toStdString(text_));
}

Json DeltaOp::toJson() const {
  Json out = Json::object();
  switch (type_) {
    case Type::Insert:
      out["insert"] = insertValue();
      break;
    case Type::Retain:
      out["retain"] = count_;
      break;
    case Type::Delete:
      out["delete"] = count_;
      break;
  }
  if (attributes_.is_object()) out["attributes"] = attributes_;
  return out;
}

// Keys are tried in the order insert, retain, delete, and the first one present decides: a bad
// insert value fails the read even if a valid retain follows. Attributes of the wrong type fail it
// too, while those on a delete are checked and then dropped.
std::optional<DeltaOp> DeltaOp::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json* attributes = member(value, "attributes");
  if (attributes && !attributes->is_null() && !attributes->is_object()) return std::nullopt;
  const Json attrs = attributes ? *attributes : Json(nullptr);
  if (const Json* insert = member(value, "insert")) {
    if (insert->is_string()) return insertText(toQString(insert->get_ref<const std::string&>()), attrs);
    if (insert->is_object()) return insertEmbed(*insert, attrs);
    return std::nullopt;
  }
  const auto count = [](const Json* v) -> std::optional<qint64> {
    // Only JSON integers of zero or more count, so 3.0, true and -1 are refused.
    if (!v || !v->is_number_integer()) return std::nullopt;
    const qint64 n = v->get<qint64>();
    return n >= 0 ? std::optional(n) : std::nullopt;
  };
  if (const Json* retain = member(value, "retain")) {
    if (auto n = count(retain)) return DeltaOp::retain(*n, attrs);
    return std::nullopt;
  }
  if (const Json* del = member(value, "delete")) {
    if (auto n = count(del)) return remove(*n);
    return std::nullopt;
  }
  return std::nullopt;
}

bool DeltaOp::operator==(const DeltaOp& other) const {
  return type_ == other.type_ && text_ == other.text_ && count_ == other.count_ &&
         jsonEqualUnordered(embed_, other.embed_) && attributesEqual(attributes_, other.attributes_);
}

Delta& Delta::insert(const QString& text, const Json& attributes) {
  if (text.isEmpty()) return *this;
  return push(DeltaOp::insertText(text, attributes));
}

Delta& Delta::insertEmbed(const Json& embed, const Json& attributes) {
  return push(DeltaOp::insertEmbed(embed, attributes));
}

Delta& Delta::retain(qint64 count, const Json& attributes) {
  if (count <= 0) return *this;
  return push(DeltaOp::retain(count, attributes));
}

Delta& Delta::remove(qint64 count) {
  if (count <= 0) return *this;
  return push(DeltaOp::remove(count));
}

// Merges only with the operation in front of the insertion point. After a text "ab" and a delete
// of 2, pushing "c" with equal attributes steps over the delete and yields "abc" and the delete of
// 2.
Delta& Delta::push(DeltaOp op) {
  size_t index = ops_.size();
  if (index > 0) {
    DeltaOp* last = &ops_[index - 1];
    if (op.isDelete() && last->isDelete()) {
      last->count_ += op.count_;
      return *this;
    }
    // An insert before a delete reads the same and keeps deletes at the end of a run.
    if (last->isDelete() && op.isInsert()) {
      --index;
      if (index == 0) {
        ops_.insert(ops_.begin(), std::move(op));
        return *this;
      }
      last = &ops_[index - 1];
    }
    if (attributesEqual(op.attributes_, last->attributes_)) {
      if (op.isTextInsert() && last->isTextInsert()) {
        last->text_ += op.text_;
        return *this;
      }
      if (op.isRetain() && last->isRetain()) {
        last->count_ += op.count_;
        return *this;
      }
    }
  }
  ops_.insert(ops_.begin() + qsizetype(index), std::move(op));
  return *this;
}

qint64 Delta::length() const {
  qint64 n = 0;
  for (const DeltaOp& op : ops_) n += op.length();
  return n;
}

bool Delta::isInsertOnly() const {
  return std::all_of(ops_.begin(), ops_.end(), [](const DeltaOp& op) { return op.isInsert(); });
}

bool Delta::hasEmbed() const {
  return std::any_of(ops_.begin(), ops_.end(), [](const DeltaOp& op) { return op.isEmbedInsert(); });
}

// Walks operations in pieces of a requested length, splitting texts and counts.
class DeltaOpIterator {
 public:
  // Keeps a reference to the list, which must outlive the iterator and stay unchanged while it
  // walks.
  explicit DeltaOpIterator(const std::vector<DeltaOp>& ops) : ops_(ops) {}

  bool hasNext() const { return peekLength() < kInfinity; }
  qint64 peekLength() const { return index_ < ops_.size() ? ops_[index_].length() - offset_ : kInfinity; }
  // A missing operation reads as an endless retain.
  DeltaOp::Type peekType() const {
    return index_ < ops_.size() ? ops_[index_].type() : DeltaOp::Type::Retain;
  }
  const DeltaOp* peek() const { return index_ < ops_.size() ? &ops_[index_] : nullptr; }

  // Returns at most length units of the current operation and moves on once it is used up. From a
  // text "Hello", next(2) gives "He" and leaves offset_ at 2, so next() then gives "llo". An embed
  // comes back whole. Past the end the result is a retain of kInfinity whatever length was asked.
  DeltaOp next(qint64 length = kInfinity) {
    if (index_ >= ops_.size()) return DeltaOp::retain(kInfinity);
    const DeltaOp& op = ops_[index_];
    const qint64 offset = offset_;
    const qint64 opLength = op.length();
    if (length >= opLength - offset) {
      length = opLength - offset;
      ++index_;
      offset_ = 0;
    } else {
      offset_ += length;
    }
    if (op.isDelete()) return DeltaOp::remove(length);
    if (op.isRetain()) return DeltaOp::retain(length, op.attributes_);
    if (op.isEmbedInsert()) return op;
    return DeltaOp::insertText(op.text_.mid(qsizetype(offset), qsizetype(length)), op.attributes_);
  }

  std::vector<DeltaOp> rest() {
    std::vector<DeltaOp> out;
    if (!hasNext()) return out;
    if (offset_ == 0) {
      out.assign(ops_.begin() + qsizetype(index_), ops_.end());
      index_ = ops_.size();
      return out;
    }
    out.push_back(next());
    out.insert(out.end(), ops_.begin() + qsizetype(index_), ops_.end());
    index_ = ops_.size();
    return out;
  }

 private:
  const std::vector<DeltaOp>& ops_;
  size_t index_ = 0;
  qint64 offset_ = 0;
};

// Inserts of other and deletes of this delta pass straight through, since neither has a
// counterpart on the other side; all else is paired piece by piece. "Hello\n" composed with a
// retain of 5 and an insert "!" takes "Hello" against the retain, then the insert, then "\n"
// against the endless retain, and push joins them into "Hello!\n".
Delta Delta::compose(const Delta& other) const {
  DeltaOpIterator thisIter(ops_);
  DeltaOpIterator otherIter(other.ops_);
  Delta delta;
  // A leading plain retain keeps this delta's leading inserts as they are.
  if (const DeltaOp* first = otherIter.peek(); first && first->isRetain() && !first->hasAttributes()) {
    qint64 firstLeft = first->count();
    while (thisIter.peekType() == DeltaOp::Type::Insert && thisIter.peekLength() <= firstLeft) {
      firstLeft -= thisIter.peekLength();
      delta.ops_.push_back(thisIter.next());
    }
    // Uses up the part just covered: with inserts of 3 and 4 units under a retain of 5, only the
    // first fits, and a retain of 2 remains for the loop.
    if (first->count() - firstLeft > 0) otherIter.next(first->count() - firstLeft);
  }
  while (thisIter.hasNext() || otherIter.hasNext()) {
    if (otherIter.peekType() == DeltaOp::Type::Insert) {
      delta.push(otherIter.next());
    } else if (thisIter.peekType() == DeltaOp::Type::Delete) {
      delta.push(thisIter.next());
    } else {
      const qint64 length = std::min(thisIter.peekLength(), otherIter.peekLength());
      DeltaOp thisOp = thisIter.next(length);
      DeltaOp otherOp = otherIter.next(length);
      if (otherOp.isRetain()) {
        // Past the end thisOp is a retain of kInfinity, so the retain is rebuilt with the real
        // length.
        DeltaOp newOp = thisOp.isRetain() ? DeltaOp::retain(length) : thisOp;
        newOp.attributes_ = composeAttributes(thisOp.attributes_, otherOp.attributes_, thisOp.isRetain());
        delta.push(newOp);
        // Nothing more to change: the rest of this delta follows unchanged.
        if (!otherIter.hasNext() && delta.ops_.back() == newOp) {
          for (DeltaOp& op : thisIter.rest()) delta.push(std::move(op));
          return delta.chop();
        }
      } else if (otherOp.isDelete() && thisOp.isRetain()) {
        delta.push(otherOp);
      }
      // A delete over an insert cancels both.
    }
  }
  return delta.chop();
}

Delta& Delta::chop() {
  if (!ops_.empty() && ops_.back().isRetain() && !ops_.back().hasAttributes()) ops_.pop_back();
  return *this;
}

Json Delta::toJson() const {
  Json list = Json::array();
  for (const DeltaOp& op : ops_) list.push_back(op.toJson());
  return list;
}

QString Delta::toJsonText() const {
  return compactJsonText(toJson());
}

std::optional<Delta> Delta::fromJson(const Json& list) {
  if (!list.is_array()) return std::nullopt;
  Delta delta;
  delta.ops_.reserve(list.size());
  for (const Json& item : list) {
    if (!item.is_object()) continue;
    auto op = DeltaOp::fromJson(item);
    if (!op) return std::nullopt;
    // Appended as read, without the merge rule, so operation boundaries and empty texts survive a
    // toJson round trip.
    delta.ops_.push_back(std::move(*op));
  }
  return delta;
}

Delta emptyDocument() {
  return Delta().insert(QStringLiteral("\n"));
}

std::optional<Delta> documentFromOps(const Json& list) {
  auto delta = Delta::fromJson(list);
  if (!delta || !delta->isInsertOnly()) return std::nullopt;
  if (delta->isEmpty()) return std::nullopt;
  const DeltaOp& last = delta->ops().back();
  if (!last.isTextInsert() || !last.text().endsWith(QLatin1Char('\n'))) {
    // push joins the newline to a last text without attributes, so "abc" becomes "abc\n"; after
    // formatted text or an embed it is an operation of its own.
    delta->push(DeltaOp::insertText(QStringLiteral("\n")));
  }
  return delta;
}

}  // namespace vorlen::richtext
