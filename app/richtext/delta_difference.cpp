/*
 * Finds the change that leads from one document to another and moves positions through a change.
 * documentDifference flattens both documents into units, matches their common start and end, and
 * gives the middle to shortestEdits, whose script is turned back into operations one unit at a
 * time. Delta::push joins those single steps, so the loops need not group them. Units point into
 * the operations of the documents, which must stay alive and unchanged while the units are used.
 */
#include "delta_difference.h"

#include <algorithm>
#include <vector>

#include "json_util.h"

namespace vorlen::richtext {

namespace {

// One position of a document: a UTF-16 unit of a text insert or one embed.
struct Unit {
  const DeltaOp* op;
  qsizetype offset;
};

std::vector<Unit> unitsOf(const Delta& document) {
  std::vector<Unit> units;
  units.reserve(size_t(document.length()));
  for (const DeltaOp& op : document.ops()) {
    if (op.isEmbedInsert()) {
      units.push_back({&op, 0});
    } else {
      for (qsizetype i = 0; i < op.text().size(); ++i) units.push_back({&op, i});
    }
  }
  return units;
}

// Formats are not compared here: text that only changes its format stays and gets a formatting retain.
bool sameContent(const Unit& a, const Unit& b) {
  const bool aEmbed = a.op->isEmbedInsert();
  if (aEmbed != b.op->isEmbedInsert()) return false;
  if (aEmbed) return a.op == b.op || jsonEqualUnordered(a.op->embed(), b.op->embed());
  return a.op->text().at(a.offset) == b.op->text().at(b.offset);
}

// The attributes that turn `from` into `to`: changed and new entries with their new value, removed
// ones as null.
Json attributeDifference(const Json& from, const Json& to) {
  // From {bold: true, color: "red"} to {bold: true, italic: true} gives {italic: true, color:
  // null}; without a difference the result is null and the retain stays plain.
  Json diff = Json::object();
  if (to.is_object()) {
    for (auto it = to.begin(); it != to.end(); ++it) {
      const Json* before = member(from, it.key());
      if (!before || !jsonEqualUnordered(*before, it.value())) diff[it.key()] = it.value();
    }
  }
  if (from.is_object()) {
    for (auto it = from.begin(); it != from.end(); ++it) {
      if (!member(to, it.key())) diff[it.key()] = nullptr;
    }
  }
  return diff.empty() ? Json(nullptr) : diff;
}

enum class Edit { keep, insert, remove };

// Beyond this many edits in the middle part the difference gives up on being shortest: the shortest-edit
// search keeps a trace that grows with the square of the edit count.
constexpr int kMaxSearchedEdits = 1024;

// The shortest edit script between a[lo..ahi) and b[lo..bhi) (Myers), or nothing past the limit.
std::optional<std::vector<Edit>> shortestEdits(const std::vector<Unit>& a, qsizetype aLo, qsizetype aHi,
                                               const std::vector<Unit>& b, qsizetype bLo, qsizetype bHi) {
  const int n = int(aHi - aLo);
  const int m = int(bHi - bLo);
  const int limit = std::min(n + m, kMaxSearchedEdits);
  // Diagonals k run from -limit to limit and their neighbours one further, so index 0 is k =
  // -(limit + 1). A limit of 2 gives offset 3 and 7 slots.
  const int offset = limit + 1;
  std::vector<int> v(size_t(2 * limit + 3), 0);
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= limit && found < 0; ++d) {
    // Saved before round d changes it, so trace[d] is the state after round d - 1 that the walk
    // back needs.
    trace.push_back(v);
    for (int k = -d; k <= d; k += 2) {
      // v holds the furthest x reached on each diagonal k = x - y. Coming from k + 1 keeps x and
      // is an insert; coming from k - 1 adds one to x and is a removal.
      int x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                  ? v[size_t(offset + k + 1)]
                  : v[size_t(offset + k - 1)] + 1;
      int y = x - k;
      while (x < n && y < m && sameContent(a[size_t(aLo + x)], b[size_t(bLo + y)])) {
        ++x;
        ++y;
      }
      v[size_t(offset + k)] = x;
      if (x == n && y == m) {
        found = d;
        break;
      }
    }
  }
  // Happens only if n + m exceeds kMaxSearchedEdits, as removing and inserting everything takes n
  // + m edits.
  if (found < 0) return std::nullopt;

  std::vector<Edit> reversed;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& before = trace[size_t(d)];
    const int k = x - y;
    const int prevK = (k == -d || (k != d && before[size_t(offset + k - 1)] < before[size_t(offset + k + 1)]))
                          ? k + 1
                          : k - 1;
    const int prevX = before[size_t(offset + prevK)];
    const int prevY = prevX - prevK;
    // Walks back over the matching run until the point just after the edit of round d; x equal to
    // prevX then means only y moved, an insert.
    while (x > prevX && y > prevY) {
      reversed.push_back(Edit::keep);
      --x;
      --y;
    }
    reversed.push_back(x == prevX ? Edit::insert : Edit::remove);
    x = prevX;
    y = prevY;
  }
  while (x > 0 && y > 0) {
    reversed.push_back(Edit::keep);
    --x;
    --y;
  }
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

void pushInsertOf(Delta& change, const Unit& unit) {
  if (unit.op->isEmbedInsert()) {
    change.push(DeltaOp::insertEmbed(unit.op->embed(), unit.op->attributes()));
  } else {
    change.push(DeltaOp::insertText(QString(unit.op->text().at(unit.offset)), unit.op->attributes()));
  }
}

void pushKeep(Delta& change, const Unit& from, const Unit& to) {
  change.push(DeltaOp::retain(1, attributeDifference(from.op->attributes(), to.op->attributes())));
}

}  // namespace

qint64 documentLength(const Delta& document) {
  qint64 length = 0;
  for (const DeltaOp& op : document.ops()) {
    if (op.isInsert()) length += op.length();
  }
  return length;
}

std::optional<Delta> documentDifference(const Delta& from, const Delta& to) {
  if (!from.isInsertOnly() || !to.isInsertOnly()) return std::nullopt;
  const std::vector<Unit> a = unitsOf(from);
  const std::vector<Unit> b = unitsOf(to);

  // Most changes are local: the common ends are matched first, the search runs on the middle only.
  qsizetype prefix = 0;
  const qsizetype shorter = qsizetype(std::min(a.size(), b.size()));
  while (prefix < shorter && sameContent(a[size_t(prefix)], b[size_t(prefix)])) ++prefix;
  qsizetype suffix = 0;
  // The bound keeps the ends from overlapping: for "aa" and "aaa" the prefix takes 2, the suffix
  // 0, and one "a" is left to insert.
  while (suffix < shorter - prefix &&
         sameContent(a[a.size() - 1 - size_t(suffix)], b[b.size() - 1 - size_t(suffix)])) {
    ++suffix;
  }
  const qsizetype aEnd = qsizetype(a.size()) - suffix;
  const qsizetype bEnd = qsizetype(b.size()) - suffix;

  Delta change;
  // Matched units still go through pushKeep, since their formats may differ.
  for (qsizetype i = 0; i < prefix; ++i) pushKeep(change, a[size_t(i)], b[size_t(i)]);
  qsizetype ai = prefix, bi = prefix;
  // For "cat\n" to "cut\n" the prefix is 1 and the suffix 2; the script removes "a" and inserts
  // "u", push puts the insert first, and chop drops the last retain: retain 1, insert "u", delete
  // 1.
  if (auto edits = shortestEdits(a, prefix, aEnd, b, prefix, bEnd)) {
    for (const Edit edit : *edits) {
      switch (edit) {
        case Edit::keep:
          pushKeep(change, a[size_t(ai++)], b[size_t(bi++)]);
          break;
        case Edit::insert:
          pushInsertOf(change, b[size_t(bi++)]);
          break;
        case Edit::remove:
          change.remove(1);
          ++ai;
          break;
      }
    }
  } else {
    for (; bi < bEnd; ++bi) pushInsertOf(change, b[size_t(bi)]);
    change.remove(aEnd - ai);
    ai = aEnd;
  }
  for (qsizetype i = 0; i < suffix; ++i) pushKeep(change, a[size_t(aEnd + i)], b[size_t(bEnd + i)]);
  return change.chop();
}

qint64 transformDocumentOffset(const Delta& change, qint64 position, bool insertAtPositionMoves) {
  qint64 offset = 0;
  for (const DeltaOp& op : change.ops()) {
    if (offset > position) break;
    const qint64 length = op.length();
    if (op.isDelete()) {
      // offset counts in the changed document, so a delete does not advance it. With position 5, a
      // retain of 2 and a delete of 4, min(4, 3) takes 3 off and the position lands on 2, the
      // start of the deletion.
      position -= std::min(length, position - offset);
      continue;
    }
    if (op.isInsert() && (offset < position || insertAtPositionMoves)) position += length;
    offset += length;
  }
  return position;
}

}  // namespace vorlen::richtext
