/*
 * Holds the document as lines of leaves, each line with the attributes of the "\n" that ends it.
 * fromDocument() builds the lines from a Delta, accepts() judges a change, and apply() walks an
 * accepted change with one cursor, editing in place while it writes the inverse. Edits cut leaves
 * with splitAt(), and normalizeLine() joins equal neighbours afterwards. Lookups add up line
 * lengths from the start, so edits must keep those lengths exact.
 */
#include "richtext/editor/document_model.h"

#include "json_util.h"

namespace vorlen::richtext::editor {

namespace {

quint64 nextLeafId = 1;

// Gives "no attributes" one form: null, {} and non-objects become null, so they compare alike.
Json normalized(const Json& attributes) {
  return attributes.is_object() && !attributes.empty() ? attributes : Json(nullptr);
}

}  // namespace

Leaf::Leaf(QString text, Json embed, Json attributes)
    : id_(nextLeafId++),
      text_(std::move(text)),
      embed_(std::move(embed)),
      attributes_(normalized(attributes)) {}

// Copies base, then sets or erases one entry per key of change. Base {bold: true, color: "red"}
// with change {bold: null, size: 3} gives {color: "red", size: 3}; an emptied set becomes null.
Json composeAttributes(const Json& base, const Json& change) {
  if (!change.is_object()) return normalized(base);
  Json out = base.is_object() ? base : Json::object();
  for (auto it = change.begin(); it != change.end(); ++it) {
    if (it.value().is_null()) {
      out.erase(it.key());
    } else {
      out[it.key()] = it.value();
    }
  }
  return normalized(out);
}

// Gives a changed key its old value and a key base lacks a null, so composing removes it again.
// Change {bold: true, color: null} over base {color: "red"} gives {bold: null, color: "red"}. Keys
// the change leaves as they were are omitted.
Json invertAttributes(const Json& change, const Json& base) {
  Json out = Json::object();
  if (!change.is_object()) return nullptr;
  for (auto it = change.begin(); it != change.end(); ++it) {
    const Json* old = base.is_object() ? member(base, it.key()) : nullptr;
    if (old) {
      if (!jsonEqualUnordered(*old, it.value())) out[it.key()] = *old;
    } else if (!it.value().is_null()) {
      out[it.key()] = nullptr;
    }
  }
  return normalized(out);
}

DocumentModel::DocumentModel() : lines_(1) {}

std::optional<DocumentModel> DocumentModel::fromDocument(const Delta& document) {
  if (document.isEmpty() || !document.isInsertOnly()) return std::nullopt;
  const DeltaOp& last = document.ops().back();
  if (!last.isTextInsert() || !last.text().endsWith(QLatin1Char('\n'))) return std::nullopt;
  DocumentModel model;
  model.lines_.clear();
  Line current;
  for (const DeltaOp& op : document.ops()) {
    if (op.isEmbedInsert()) {
      current.leaves.push_back(std::shared_ptr<Leaf>(new Leaf(QString(), op.embed(), op.attributes())));
      ++current.length;
      continue;
    }
    const QString& text = op.text();
    qsizetype from = 0;
    // Runs once more with from at the end after a closing "\n": the search fails, no leaf is made
    // and the loop breaks.
    while (from <= text.size()) {
      const qsizetype nl = text.indexOf(QLatin1Char('\n'), from);
      const qsizetype end = nl < 0 ? text.size() : nl;
      if (end > from) {
        current.leaves.push_back(
            std::shared_ptr<Leaf>(new Leaf(text.mid(from, end - from), nullptr, op.attributes())));
        current.length += end - from;
      }
      if (nl < 0) break;
      current.attributes = normalized(op.attributes());
      model.lines_.push_back(std::move(current));
      current = Line();
      from = nl + 1;
    }
  }
  model.length_ = 0;
  for (Line& line : model.lines_) {
    model.normalizeLine(line);
    model.length_ += line.length;
  }
  return model;
}

// A line's "\n" still belongs to it. For "ab\n" and "c\n", offset 2 gives {0, 2} and 3 gives {1,
// 0}; 5, past the end, gives line index 2, which callers must test before indexing.
DocumentModel::Position DocumentModel::locate(qint64 offset) const {
  qint64 start = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (offset < start + lines_[i].length) return {i, offset - start};
    start += lines_[i].length;
  }
  return {lines_.size(), 0};
}

// Like locate(), but the last line takes all the rest: in "ab\n", "c\n" the offsets 3, 4 and 50
// give {1, 3}.
std::pair<int, qint64> DocumentModel::lineAt(qint64 offset) const {
  qint64 start = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (offset < start + lines_[i].length || i + 1 == lines_.size()) return {int(i), start};
    start += lines_[i].length;
  }
  return {0, 0};
}

// The front is split first, because the second split only inserts leaves after it and from stays
// valid. Taking 3 at offset 1 of "hello" leaves "h", "ell", "o" and gives {1, 2, 3}. take stops
// before the "\n", so callers loop for the rest.
DocumentModel::Span DocumentModel::spanAt(Line& line, qint64 offset, qint64 n) {
  const qint64 take = std::min(n, line.length - 1 - offset);
  const size_t from = splitAt(line, offset);
  return {from, splitAt(line, offset + take), take};
}

// The left part stays in the old leaf object and the right part becomes a new leaf with the same
// attributes. The line's length is unchanged, and an offset already on a boundary splits nothing.
size_t DocumentModel::splitAt(Line& line, qint64 offset) {
  qint64 start = 0;
  for (size_t i = 0; i < line.leaves.size(); ++i) {
    if (offset == start) return i;
    Leaf& leaf = *line.leaves[i];
    const qint64 length = leaf.length();
    if (offset < start + length) {
      // Only text splits: an embed is one character, so an offset inside it is its start.
      const qsizetype cut = qsizetype(offset - start);
      auto rest = std::shared_ptr<Leaf>(new Leaf(leaf.text_.mid(cut), nullptr, leaf.attributes_));
      leaf.text_.truncate(cut);
      line.leaves.insert(line.leaves.begin() + qsizetype(i) + 1, std::move(rest));
      return i + 1;
    }
    start += length;
  }
  return line.leaves.size();
}

// Appends a text leaf to the one before it when their attributes match, so the earlier object
// survives and splits that changed nothing are healed. Empty texts go; embeds stay single.
void DocumentModel::normalizeLine(Line& line) {
  std::vector<std::shared_ptr<Leaf>> out;
  out.reserve(line.leaves.size());
  qint64 length = 1;
  for (auto& leaf : line.leaves) {
    if (!leaf->isEmbed() && leaf->text_.isEmpty()) continue;
    length += leaf->length();
    if (!out.empty() && !leaf->isEmbed() && !out.back()->isEmbed() &&
        attributesEqual(out.back()->attributes_, leaf->attributes_)) {
      out.back()->text_ += leaf->text_;
      continue;
    }
    out.push_back(std::move(leaf));
  }
  line.leaves = std::move(out);
  line.length = length;
}

// Finds which character would end the result without building it. On "ab\n", retain 2 and delete 1
// would end in "b" and is refused; with an insert of "\n" after them it is accepted.
bool DocumentModel::accepts(const Delta& change) const {
  enum class Last { nothing, newlineInsert, otherInsert, oldChar };
  Last last = Last::nothing;
  qint64 lastOld = -1;
  qint64 pos = 0;
  for (const DeltaOp& op : change.ops()) {
    if (op.isInsert()) {
      last = op.isTextInsert() && op.text().endsWith(QLatin1Char('\n')) ? Last::newlineInsert
                                                                        : Last::otherInsert;
      continue;
    }
    if (op.count() < 0 || pos + op.count() > length_) return false;
    pos += op.count();
    if (op.isRetain() && op.count() > 0) {
      last = Last::oldChar;
      lastOld = pos - 1;
    }
  }
  // What the change does not reach is kept, so the old last character ends the result.
  if (pos < length_) {
    last = Last::oldChar;
    lastOld = length_ - 1;
  }
  switch (last) {
    case Last::newlineInsert:
      return true;
    case Last::oldChar:
      return isNewlineAt(lastOld);
    default:
      return false;
  }
}

// The cursor stands in the half-changed document: retains and inserts move it on, deletes leave
// it, as what follows moves up. The inverse gets a retain for a retain, a delete for an insert and
// an insert for a delete. The attribute and delete loops index lines by the cursor alone, so the
// change must have passed accepts().
Delta DocumentModel::apply(const Delta& change, std::vector<LeafRef>* removedEmbeds) {
  Delta inverse;
  Position at{0, 0};
  size_t firstTouched = lines_.size();
  size_t lastTouched = 0;
  const auto touch = [&](size_t line) {
    firstTouched = std::min(firstTouched, line);
    lastTouched = std::max(lastTouched, line);
  };
  // Past the last "\n" the document has an open tail: a line whose "\n" a later insert of the change must
  // bring (accepts() makes sure of that). It is counted as if it had one and dropped, empty, at the end.
  bool openTail = false;
  const auto lineAtCursor = [&]() -> Line& {
    if (at.line == lines_.size()) {
      lines_.emplace_back();
      openTail = true;
    }
    return lines_[at.line];
  };

  for (const DeltaOp& op : change.ops()) {
    if (op.isRetain()) {
      qint64 n = op.count();
      if (!op.hasAttributes()) {
        inverse.retain(n);
        while (n > 0 && at.line < lines_.size()) {
          // Counts the "\n" too: from offset 1 in "ab\n", n = 2 lands at the start of the next
          // line.
          const qint64 avail = lines_[at.line].length - at.offset;
          if (n < avail) {
            at.offset += n;
            n = 0;
          } else {
            n -= avail;
            ++at.line;
            at.offset = 0;
          }
        }
        continue;
      }
      while (n > 0) {
        Line& line = lines_[at.line];
        touch(at.line);
        const qint64 content = line.length - 1;
        if (at.offset < content) {
          const Span span = spanAt(line, at.offset, n);
          for (size_t i = span.from; i < span.to; ++i) {
            Leaf& leaf = *line.leaves[i];
            // Reads the old attributes, so it must come before they are overwritten.
            inverse.retain(leaf.length(), invertAttributes(op.attributes(), leaf.attributes_));
            leaf.attributes_ = composeAttributes(leaf.attributes_, op.attributes());
          }
          at.offset += span.take;
          n -= span.take;
        } else {
          inverse.retain(1, invertAttributes(op.attributes(), line.attributes));
          line.attributes = composeAttributes(line.attributes, op.attributes());
          --n;
          ++at.line;
          at.offset = 0;
        }
      }
      continue;
    }

    if (op.isInsert()) {
      if (op.isEmbedInsert()) {
        Line& line = lineAtCursor();
        touch(at.line);
        const size_t index = splitAt(line, at.offset);
        line.leaves.insert(line.leaves.begin() + qsizetype(index),
                           std::shared_ptr<Leaf>(new Leaf(QString(), op.embed(), op.attributes())));
        ++line.length;
        ++at.offset;
        inverse.remove(1);
        continue;
      }
      const QString& text = op.text();
      qsizetype from = 0;
      while (from <= text.size()) {
        // Fetched anew each round, since inserting into lines_ below can reallocate and leave the
        // old reference dangling.
        Line& line = lineAtCursor();
        touch(at.line);
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = nl < 0 ? text.size() : nl;
        if (end > from) {
          const size_t index = splitAt(line, at.offset);
          line.leaves.insert(
              line.leaves.begin() + qsizetype(index),
              std::shared_ptr<Leaf>(new Leaf(text.mid(from, end - from), nullptr, op.attributes())));
          line.length += end - from;
          at.offset += end - from;
        }
        if (nl < 0) break;
        // The new "\n" ends this line and takes the insert's attributes; the rest of the line moves to a
        // new line that keeps the old "\n" and its attributes.
        const size_t tail = splitAt(line, at.offset);
        // A "\n" put at offset 2 of "abcd\n" leaves "ab" with length 3 and moves "cd" out with
        // length 5 - 2 = 3, worked out before line.length is set.
        Line rest;
        rest.leaves.assign(std::make_move_iterator(line.leaves.begin() + qsizetype(tail)),
                           std::make_move_iterator(line.leaves.end()));
        line.leaves.erase(line.leaves.begin() + qsizetype(tail), line.leaves.end());
        rest.attributes = line.attributes;
        rest.length = line.length - at.offset;
        line.attributes = normalized(op.attributes());
        line.length = at.offset + 1;
        lines_.insert(lines_.begin() + qsizetype(at.line) + 1, std::move(rest));
        ++at.line;
        at.offset = 0;
        touch(at.line);
        from = nl + 1;
      }
      inverse.remove(text.size());
      continue;
    }

    // Delete.
    qint64 n = op.count();
    while (n > 0) {
      Line& line = lines_[at.line];
      touch(at.line);
      const qint64 content = line.length - 1;
      if (at.offset < content) {
        const Span span = spanAt(line, at.offset, n);
        for (size_t i = span.from; i < span.to; ++i) {
          const Leaf& leaf = *line.leaves[i];
          if (leaf.isEmbed()) {
            inverse.insertEmbed(leaf.embed_, leaf.attributes_);
            if (removedEmbeds) removedEmbeds->push_back(line.leaves[i]);
          } else {
            inverse.insert(leaf.text_, leaf.attributes_);
          }
        }
        line.leaves.erase(line.leaves.begin() + qsizetype(span.from),
                          line.leaves.begin() + qsizetype(span.to));
        line.length -= span.take;
        n -= span.take;
        continue;
      }
      // Deleting a "\n" joins the line with the next, whose "\n" now ends it.
      inverse.insert(QStringLiteral("\n"), line.attributes);
      --n;
      if (at.line + 1 < lines_.size()) {
        Line& next = lines_[at.line + 1];
        line.leaves.insert(line.leaves.end(), std::make_move_iterator(next.leaves.begin()),
                           std::make_move_iterator(next.leaves.end()));
        // Joining "ab\n" and "cd\n" gives length 2 + 3 = 5. The line's old attributes are already
        // in the inverse, with the "\n" that brings them back.
        line.attributes = next.attributes;
        line.length = content + next.length;
        lines_.erase(lines_.begin() + qsizetype(at.line) + 1);
      } else {
        // The document's own "\n": the last line becomes the open tail.
        line.attributes = nullptr;
        openTail = true;
        break;
      }
    }
  }

  if (openTail) lines_.pop_back();
  // Untouched lines are skipped, so their leaves stay the same objects. The indexes still hold,
  // because lines were added and removed only at or after the cursor.
  if (firstTouched < lines_.size()) {
    lastTouched = std::min(lastTouched, lines_.size() - 1);
    for (size_t i = firstTouched; i <= lastTouched; ++i) normalizeLine(lines_[i]);
  }
  length_ = 0;
  for (const Line& line : lines_) length_ += line.length;
  return inverse.chop();
}

Delta DocumentModel::toDelta() const {
  Delta out;
  for (const Line& line : lines_) {
    for (const auto& leaf : line.leaves) {
      if (leaf->isEmbed()) {
        out.push(DeltaOp::insertEmbed(leaf->embed_, leaf->attributes_));
      } else {
        out.push(DeltaOp::insertText(leaf->text_, leaf->attributes_));
      }
    }
    out.push(DeltaOp::insertText(QStringLiteral("\n"), line.attributes));
  }
  return out;
}

Delta DocumentModel::slice(qint64 from, qint64 to) const {
  Delta out;
  from = std::clamp<qint64>(from, 0, length_);
  // Bounded below by from, so a reversed range gives an empty Delta.
  to = std::clamp<qint64>(to, from, length_);
  qint64 start = 0;
  for (const Line& line : lines_) {
    if (start >= to) break;
    if (start + line.length <= from) {
      start += line.length;
      continue;
    }
    qint64 pos = start;
    for (const auto& leaf : line.leaves) {
      const qint64 a = std::max(from, pos);
      const qint64 b = std::min(to, pos + leaf->length());
      if (a < b) {
        if (leaf->isEmbed()) {
          out.push(DeltaOp::insertEmbed(leaf->embed_, leaf->attributes_));
        } else {
          out.push(
              DeltaOp::insertText(leaf->text_.mid(qsizetype(a - pos), qsizetype(b - a)), leaf->attributes_));
        }
      }
      pos += leaf->length();
    }
    // pos is now the offset of the "\n". In "ab\n", "cd\n", slice(1, 4) gives "b", "\n" and "c".
    if (pos >= from && pos < to) out.push(DeltaOp::insertText(QStringLiteral("\n"), line.attributes));
    start += line.length;
  }
  return out;
}

// A "\n" belongs to no leaf, so its offset gives an empty hit, as offsets outside the document do.
LeafHit DocumentModel::leafAt(qint64 offset) const {
  if (offset < 0) return {};
  const Position at = locate(offset);
  if (at.line >= lines_.size()) return {};
  const Line& line = lines_[at.line];
  qint64 pos = offset - at.offset;
  qint64 inLine = 0;
  for (const auto& leaf : line.leaves) {
    if (at.offset < inLine + leaf->length()) return {leaf, pos + inLine};
    inLine += leaf->length();
  }
  return {};
}

// Compares addresses, not content: a leaf removed, or merged into its neighbour by
// normalizeLine(), gives nothing.
std::optional<qint64> DocumentModel::offsetOf(const Leaf* wanted) const {
  if (!wanted) return std::nullopt;
  qint64 pos = 0;
  for (const Line& line : lines_) {
    for (const auto& leaf : line.leaves) {
      if (leaf.get() == wanted) return pos;
      pos += leaf->length();
    }
    ++pos;
  }
  return std::nullopt;
}

Json DocumentModel::attributesAt(qint64 offset) const {
  const Position at = locate(offset);
  if (at.line >= lines_.size()) return nullptr;
  const Line& line = lines_[at.line];
  if (at.offset == line.length - 1) return line.attributes;
  const LeafHit hit = leafAt(offset);
  return hit ? hit.leaf->attributes() : Json(nullptr);
}

bool DocumentModel::isNewlineAt(qint64 offset) const {
  if (offset < 0 || offset >= length_) return false;
  const Position at = locate(offset);
  return at.line < lines_.size() && at.offset == lines_[at.line].length - 1;
}

}  // namespace vorlen::richtext::editor
