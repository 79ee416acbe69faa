/*
 * Mirrors the model's lines in a QTextDocument, line i as block i, with equal offsets on both
 * sides. rebuild() writes the text anew; apply() repeats a Delta's edits and collects the ranges
 * it reached. Both then hand over to syncFormats(), which takes the formats from the model and
 * writes those that differ, with syncLists() grouping list lines before the block formats are set.
 * The model must hold the change before apply() runs.
 */
#include "richtext/editor/document_projection.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <vector>

#include "json_util.h"
#include "richtext/editor/embed_objects.h"

namespace vorlen::richtext::editor {

namespace {

constexpr QChar kStandIn = QChar(0xFFFD);

// QTextDocument would read these as block ends, frame marks or objects. "\n" is not among them: it
// is dealt with before a character gets here.
bool needsStandIn(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC;
}

QString projectedString(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!needsStandIn(text[i])) continue;
    QString out = text;
    for (qsizetype j = i; j < out.size(); ++j) out[j] = DocumentProjection::projectedChar(out[j]);
    return out;
  }
  return text;
}

int lineIndent(const Json& lineAttributes) {
  const Json* value = member(lineAttributes, "indent");
  if (!value || !value->is_number_integer()) return 0;
  return int(std::clamp<qint64>(value->get<qint64>(), 0, 8));
}

QTextListFormat listFormat(QTextListFormat::Style style, int indent) {
  QTextListFormat format;
  format.setStyle(style);
  // A list's outermost level is 1, so line indent 2 gives 3. Its blocks get indent 0, as Qt adds
  // the two.
  format.setIndent(1 + indent);
  return format;
}

bool sameList(const QTextList* list, QTextListFormat::Style style, int indent) {
  return list && list->format().style() == style && list->format().indent() == 1 + indent;
}

// The fragments of a block, to compare the formats of many ranges in one pass.
struct BlockFragments {
  std::vector<QTextFragment> fragments;
  explicit BlockFragments(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) fragments.push_back(it.fragment());
  }
  bool matches(int from, int to, const QTextCharFormat& format) const {
    for (const QTextFragment& fragment : fragments) {
      const int a = fragment.position();
      const int b = a + fragment.length();
      if (b <= from) continue;
      if (a >= to) break;
      if (fragment.charFormat() != format) return false;
    }
    return true;
  }
};

}  // namespace

DocumentProjection::DocumentProjection(QTextDocument* document, EmbedObjectFormats* host)
    : document_(document), host_(host) {}

QChar DocumentProjection::projectedChar(QChar c) {
  if (c == QLatin1Char('\n')) return QChar::ParagraphSeparator;
  // Tested before needsStandIn(), which lists "\r" too and would make it U+FFFD instead of a
  // space.
  if (c == QLatin1Char('\r')) return QLatin1Char(' ');
  return needsStandIn(c) ? kStandIn : c;
}

// Gives one character per offset: "a", an embed and "b\n" over [0, 4) become "a", U+FFFC, "b",
// U+2029.
QString DocumentProjection::projectedText(const DocumentModel& model, qint64 from, qint64 to) {
  QString out;
  if (to <= from) return out;
  out.reserve(qsizetype(to - from));
  auto [line, start] = model.lineAt(from);
  const auto& lines = model.lines();
  for (size_t i = size_t(line); i < lines.size() && start < to; ++i) {
    qint64 pos = start;
    for (const auto& leaf : lines[i].leaves) {
      const qint64 a = std::max(from, pos);
      const qint64 b = std::min(to, pos + leaf->length());
      if (a < b) {
        if (leaf->isEmbed()) {
          out += QChar::ObjectReplacementCharacter;
        } else {
          out += projectedString(leaf->text().mid(qsizetype(a - pos), qsizetype(b - a)));
        }
      }
      pos += leaf->length();
    }
    if (pos >= from && pos < to) out += QChar::ParagraphSeparator;
    start = pos + 1;
  }
  return out;
}

QString DocumentProjection::documentText(QTextDocument* document, int from, int to) {
  // characterCount() includes the last block's end, which no selection can cover: "ab\n" in full
  // gives "ab", one less than projectedText(). Inner block ends come back from selectedText() as
  // U+2029.
  to = std::min(to, document->characterCount() - 1);
  if (to <= from) return {};
  QTextCursor cursor(document);
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  return cursor.selectedText();
}

QTextCharFormat DocumentProjection::formatOf(const Leaf& leaf, const Json& lineAttributes) {
  return charFormatFor(leaf.attributes(), lineAttributes, base_);
}

void DocumentProjection::insertLeaf(QTextCursor& cursor, const LeafRef& leaf, const Json& lineAttributes) {
  if (leaf->isEmbed()) {
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      host_->objectFormat(leaf, formatOf(*leaf, lineAttributes)));
  } else {
    cursor.insertText(projectedString(leaf->text()), formatOf(*leaf, lineAttributes));
  }
}

void DocumentProjection::rebuild(const DocumentModel& model) {
  host_->clear();
  QTextCursor cursor(document_);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  // Removing the text leaves one block with its old formats, which the first line would inherit.
  cursor.setBlockFormat(QTextBlockFormat());
  cursor.setBlockCharFormat(QTextCharFormat());
  const auto& lines = model.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    for (const auto& leaf : lines[i].leaves) insertLeaf(cursor, leaf, lines[i].attributes);
  }
  syncFormats(model, 0, model.length(), true);
  cursor.endEditBlock();
}

// pos counts in the new document: deletes do not advance it and later ops edit only at or after
// it, so the collected ranges stay right until they are synced.
void DocumentProjection::apply(const Delta& change, const DocumentModel& model) {
  struct Dirty {
    qint64 from;
    qint64 to;
    bool lines;
  };
  std::vector<Dirty> dirty;
  QTextCursor cursor(document_);
  cursor.beginEditBlock();
  qint64 pos = 0;
  for (const DeltaOp& op : change.ops()) {
    if (op.isRetain()) {
      if (op.hasAttributes()) dirty.push_back({pos, pos + op.count(), true});
      pos += op.count();
      continue;
    }
    if (op.isDelete()) {
      cursor.setPosition(int(pos));
      cursor.setPosition(int(pos + op.count()), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      // Empty, yet for whole lines: a deleted "\n" gives the joined line the next line's
      // attributes, which the block must take over.
      dirty.push_back({pos, pos, true});
      continue;
    }
    cursor.setPosition(int(pos));
    if (op.isEmbedInsert()) {
      const LeafHit hit = model.leafAt(pos);
      if (hit && hit.leaf->isEmbed()) {
        cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                          host_->objectFormat(hit.leaf, charFormatFor(op.attributes(), nullptr, base_)));
      } else {
        cursor.insertText(QString(kStandIn));
      }
      dirty.push_back({pos, pos + 1, false});
      pos += 1;
      continue;
    }
    const QString& text = op.text();
    const QTextCharFormat format = charFormatFor(op.attributes(), nullptr, base_);
    qsizetype from = 0;
    bool newline = false;
    while (true) {
      const qsizetype nl = text.indexOf(QLatin1Char('\n'), from);
      const qsizetype end = nl < 0 ? text.size() : nl;
      if (end > from) cursor.insertText(projectedString(text.mid(from, end - from)), format);
      if (nl < 0) break;
      cursor.insertBlock();
      newline = true;
      from = nl + 1;
    }
    // "ab\ncd" inserted at 4 gives {4, 9, true}; a "\n" asks for whole lines, because
    // insertBlock() copies the old block's formats.
    dirty.push_back({pos, pos + text.size(), newline});
    pos += text.size();
  }
  // Waits for the last edit, since block and line numbers agree only when the whole change is in.
  for (const Dirty& d : dirty) syncFormats(model, d.from, d.to, d.lines);
  cursor.endEditBlock();
}

void DocumentProjection::syncFormats(const DocumentModel& model, qint64 from, qint64 to, bool wholeLines) {
  const auto& lines = model.lines();
  auto [first, start] = model.lineAt(from);
  QTextCursor cursor(document_);
  int last = first;
  for (size_t i = size_t(first); i < lines.size(); ++i) {
    const auto& line = lines[i];
    const QTextBlock block = document_->findBlockByNumber(int(i));
    if (!block.isValid()) break;
    last = int(i);
    const BlockFragments fragments(block);
    qint64 pos = start;
    for (const auto& leaf : line.leaves) {
      const qint64 end = pos + leaf->length();
      // For an empty range the leaf ending there counts too: from = to = 4 picks a leaf over 0 to
      // 4, which the overlap test misses.
      if (wholeLines || (end > from && pos < to) || (from == to && end == from)) {
        const QTextCharFormat desired = leaf->isEmbed()
                                            ? host_->objectFormat(leaf, formatOf(*leaf, line.attributes))
                                            : formatOf(*leaf, line.attributes);
        if (!fragments.matches(int(pos), int(end), desired)) {
          cursor.setPosition(int(pos));
          cursor.setPosition(int(end), QTextCursor::KeepAnchor);
          cursor.setCharFormat(desired);
        }
      }
      pos = end;
    }
    if (wholeLines) {
      // An empty line has no leaf to carry the line's look, so the block's own character format
      // does.
      const QTextCharFormat blockChar = charFormatFor(nullptr, line.attributes, base_);
      if (block.charFormat() != blockChar) {
        cursor.setPosition(block.position());
        cursor.setBlockCharFormat(blockChar);
      }
    }
    start = pos + 1;
    // A line starting exactly at to is handled too: after "x\n" goes in at 0 the range is [0, 2),
    // and the rest of the old line, now a block at 2, needs its formats.
    if (start > to) break;
  }
  if (!wholeLines) return;
  // Comes before the block formats, as joining or leaving a list changes them.
  syncLists(first, last, model);
  for (int i = first; i <= last; ++i) {
    const QTextBlock block = document_->findBlockByNumber(i);
    QTextBlockFormat desired = blockFormatFor(lines[size_t(i)].attributes);
    if (listStyleFor(lines[size_t(i)].attributes)) desired.setIndent(0);
    // The object index ties a block to its list; a format set without it would take the block out.
    if (block.textList()) desired.setObjectIndex(block.textList()->objectIndex());
    EmbedObjectHost::keepSpaceBelow(block, desired);
    if (block.blockFormat() != desired) {
      cursor.setPosition(block.position());
      cursor.setBlockFormat(desired);
    }
  }
}

// Joins neighbouring lines of equal style and indent in one list, judging each block by the one
// before it.
void DocumentProjection::syncLists(int fromBlock, int toBlock, const DocumentModel& model) {
  const auto& lines = model.lines();
  QTextCursor cursor(document_);
  for (int i = std::max(0, fromBlock - 1); i < int(lines.size()); ++i) {
    QTextBlock block = document_->findBlockByNumber(i);
    if (!block.isValid()) break;
    const Json& attributes = lines[size_t(i)].attributes;
    const auto style = listStyleFor(attributes);
    const int indent = lineIndent(attributes);
    QTextList* current = block.textList();
    bool changed = false;
    if (!style) {
      if (current) {
        current->remove(block);
        changed = true;
      }
    } else {
      const QTextBlock previous = block.previous();
      QTextList* previousList =
          previous.isValid() && sameList(previous.textList(), *style, indent) ? previous.textList() : nullptr;
      if (previousList) {
        if (current != previousList) {
          if (current) current->remove(block);
          previousList->add(block);
          changed = true;
        }
      } else if (!current || current->item(0) != block || !sameList(current, *style, indent)) {
        // With no matching list above, the block must be its list's first item. If the middle one
        // of three bullets turns plain, the third still sits in the old list, so it leaves and
        // starts a new one.
        if (current) current->remove(block);
        cursor.setPosition(block.position());
        cursor.createList(listFormat(*style, indent));
        changed = true;
      }
    }
    if (changed) {
      block = document_->findBlockByNumber(i);
      // syncFormats() sets block formats only up to its last line, so a block changed further down
      // gets its format here.
      QTextBlockFormat desired = blockFormatFor(attributes);
      if (style) desired.setIndent(0);
      if (block.textList()) desired.setObjectIndex(block.textList()->objectIndex());
      EmbedObjectHost::keepSpaceBelow(block, desired);
      cursor.setPosition(block.position());
      cursor.setBlockFormat(desired);
    }
    // A new list passes down to the blocks that follow, so the walk goes on past toBlock until a
    // block needed no change.
    if (i > toBlock && !changed) break;
  }
}

}  // namespace vorlen::richtext::editor
