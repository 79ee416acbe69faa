#pragma once
// The range an insertion replaces: the selection, clamped into the document without its final line
// break; an invalid selection (a negative end) inserts at the end. The caret goes right after the one
// position inserted.
#include <QtGlobal>

namespace vorlen::richtext {

struct InsertionRange {
  qint64 start = 0;
  qint64 length = 0;
  bool operator==(const InsertionRange&) const = default;
};

// `documentLength` counts the final "\n".
InsertionRange insertionRange(qint64 documentLength, qint64 base, qint64 extent);

}  // namespace vorlen::richtext
