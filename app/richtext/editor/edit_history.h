#pragma once
// Undo and redo over Delta changes: each entry holds a change and the change that takes it back. A run of
// typing (or of deleting) at one place within the merge delay becomes one entry.
#include <QtGlobal>
#include <deque>
#include <functional>
#include <optional>

#include "delta.h"
#include "richtext/editor/leaf.h"

namespace vorlen::richtext::editor {

class EditHistory {
 public:
  struct Entry {
    Delta change;
    Delta inverse;
  };

  static constexpr qint64 kMergeDelayMs = 1000;
  static constexpr size_t kMaxEntries = 100;

  // Milliseconds of a monotonic clock; tests give their own.
  using Clock = std::function<qint64()>;
  explicit EditHistory(Clock clock = {});

  void record(const Delta& change, const Delta& inverse, ChangeSource source);
  // A document the entries pass through, rewritten as a change made outside the history rewrote the
  // current one; `fromCurrent` is the change that leads from the current document to it.
  using DocumentRewrite = std::function<Delta(const Delta& document, const Delta& fromCurrent)>;
  // Carries the entries over a change that stays out of the history (`before` became `after`): each
  // entry becomes the difference of its rewritten ends, and one left without any change goes, so that
  // undo and redo neither take the change back nor write back what it took out.
  void carryOver(const Delta& before, const Delta& after, const DocumentRewrite& rewrite);
  // Ends the current typing run: the next change starts an entry of its own.
  void breakRun() { run_.reset(); }
  void clear();

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // The entry to take back (moved onto the redo stack), or nothing.
  std::optional<Entry> takeUndo();
  std::optional<Entry> takeRedo();

  // Where the caret goes after a change is applied from the history: the end of its last insert or
  // the place of its last delete.
  static qint64 caretAfter(const Delta& change);

 private:
  // A typing run: inserts without line breaks that follow one another, or deletes next to each other.
  struct Run {
    bool inserting = true;
    qint64 start = 0;
    qint64 end = 0;
    qint64 at = 0;
  };
  static std::optional<Run> typingStep(const Delta& change);

  Clock clock_;
  std::deque<Entry> undo_;
  std::deque<Entry> redo_;
  std::optional<Run> run_;
};

}  // namespace vorlen::richtext::editor
