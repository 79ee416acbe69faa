#pragma once
// The controller's document as lines of leaves. A change is applied in place, touching only the lines it
// reaches, and yields its inverse; leaves it does not touch stay the same objects.
#include <QString>
#include <optional>
#include <vector>

#include "delta.h"
#include "richtext/editor/leaf.h"

namespace vorlen::richtext::editor {

class DocumentModel {
 public:
  // The empty document, one line.
  DocumentModel();
  // An insert-only Delta ending in "\n"; anything else gives nothing.
  static std::optional<DocumentModel> fromDocument(const Delta& document);

  qint64 length() const { return length_; }
  int lineCount() const { return int(lines_.size()); }

  // Whether the change fits the document (nothing reaches past its end) and leaves a document that still
  // ends in "\n".
  bool accepts(const Delta& change) const;
  // Applies an accepted change; answers its inverse and collects the embeds it removed.
  Delta apply(const Delta& change, std::vector<LeafRef>* removedEmbeds = nullptr);

  Delta toDelta() const;
  // The inserts of [from, to), clamped to the document.
  Delta slice(qint64 from, qint64 to) const;

  LeafHit leafAt(qint64 offset) const;
  std::optional<qint64> offsetOf(const Leaf* leaf) const;
  // The text attributes of the character at offset (a line's attributes at its "\n").
  Json attributesAt(qint64 offset) const;
  bool isNewlineAt(qint64 offset) const;

  // What a reader walks: each line's leaves, then its "\n" with the line's attributes.
  struct Line {
    std::vector<std::shared_ptr<Leaf>> leaves;
    Json attributes;
    // Its leaves' lengths and 1 for the "\n".
    qint64 length = 1;
  };
  const std::vector<Line>& lines() const { return lines_; }
  // The line holding offset and the offset at which it starts; past the end, the last line.
  std::pair<int, qint64> lineAt(qint64 offset) const;

 private:
  struct Position {
    size_t line = 0;
    qint64 offset = 0;  // inside the line; line length - 1 is its "\n"
  };
  Position locate(qint64 offset) const;
  // Makes a leaf boundary at offset inside the line's content and answers the index of the leaf that
  // starts there (the leaf count at the end).
  static size_t splitAt(Line& line, qint64 offset);
  // The leaves of n units from offset on, the line's "\n" not included, split out.
  struct Span {
    size_t from;
    size_t to;
    qint64 take;
  };
  static Span spanAt(Line& line, qint64 offset, qint64 n);
  void normalizeLine(Line& line);

  std::vector<Line> lines_;
  qint64 length_ = 1;
};

// Attribute sets as changes combine them: other's keys win; a null removes the key.
Json composeAttributes(const Json& base, const Json& change);
// The attributes that take change back over base.
Json invertAttributes(const Json& change, const Json& base);

}  // namespace vorlen::richtext::editor
