/*
 * Keeps two stacks of changes with their inverses and decides, as a change comes in, whether it
 * extends the newest undo entry or starts another. The back of each deque is its top, so undo and
 * redo move an entry from one back to the other and leave applying it to the caller. When the
 * document changes outside the history, both stacks are walked out from the current document,
 * rewritten and differenced again, or dropped together if that fails.
 */
#include "richtext/editor/edit_history.h"

#include <QElapsedTimer>
#include <vector>

#include "delta_difference.h"

namespace vorlen::richtext::editor {

namespace {

qint64 monotonicMs() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

bool changesNothing(const Delta& change) {
  for (const DeltaOp& op : change.ops()) {
    if (!op.isRetain() || op.hasAttributes()) return false;
  }
  return true;
}

// The documents a stack passes through from the current one, each rewritten; none when a step does not
// lead to a document.
std::optional<std::vector<Delta>> rewrittenChain(const Delta& before, const Delta& after,
                                                 const std::vector<const Delta*>& steps,
                                                 const EditHistory::DocumentRewrite& rewrite) {
  // One document more than there are steps; `after` stands first, without a rewrite.
  std::vector<Delta> chain{after};
  Delta document = before;
  Delta path;
  for (const Delta* step : steps) {
    document = document.compose(*step);
    path = path.compose(*step);
    if (!document.isInsertOnly()) return std::nullopt;
    chain.push_back(rewrite(document, path));
  }
  return chain;
}

}  // namespace

EditHistory::EditHistory(Clock clock) : clock_(clock ? std::move(clock) : Clock(monotonicMs)) {}

std::optional<EditHistory::Run> EditHistory::typingStep(const Delta& change) {
  const auto& ops = change.ops();
  size_t i = 0;
  qint64 at = 0;
  if (i < ops.size() && ops[i].isRetain() && !ops[i].hasAttributes()) at = ops[i++].count();
  // An empty change and a lone retain end here too: for the retain, i is 1 and so is the size.
  if (i + 1 != ops.size()) return std::nullopt;
  const DeltaOp& op = ops[i];
  if (op.isTextInsert() && !op.text().contains(QLatin1Char('\n'))) {
    // The time is not known here: `at` only fills that field until record() writes the clock's
    // value.
    return Run{true, at, at + op.length(), at};
  }
  if (op.isDelete()) return Run{false, at, at + op.count(), at};
  return std::nullopt;
}

void EditHistory::record(const Delta& change, const Delta& inverse, ChangeSource source) {
  // Changes applied from the history must not clear the redo stack or be recorded again.
  if (source == ChangeSource::history) return;
  redo_.clear();
  const qint64 now = clock_();
  const std::optional<Run> step = source == ChangeSource::user ? typingStep(change) : std::nullopt;
  bool merge = false;
  if (step && run_ && !undo_.empty() && now - run_->at <= kMergeDelayMs &&
      step->inserting == run_->inserting) {
    // Typing goes on at the end of the run; deleting goes on before it (backspace) or at it (delete).
    merge =
        step->inserting ? step->start == run_->end : (step->end == run_->start || step->start == run_->start);
  }
  // Typing one character at 5 leaves a run of 5 to 6; the next at 6 merges and moves the end to 7.
  // Backspacing 7 to 8 and then 6 to 7 merges too and moves the start to 6. The delay counts from
  // the last merged step, not from the run's start.
  if (merge) {
    Entry& last = undo_.back();
    last.change = last.change.compose(change);
    // The newest step has to be taken back first, so its inverse leads.
    last.inverse = inverse.compose(last.inverse);
    if (step->inserting) {
      run_->end = step->end;
    } else {
      run_->start = step->start;
    }
    run_->at = now;
    return;
  }
  undo_.push_back({change, inverse});
  if (undo_.size() > kMaxEntries) undo_.pop_front();
  // Anything but a typing step leaves no run, so the next change gets an entry of its own.
  run_ = step;
  if (run_) run_->at = now;
}

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  run_.reset();
}

void EditHistory::carryOver(const Delta& before, const Delta& after, const DocumentRewrite& rewrite) {
  run_.reset();
  // Undo entries are walked from the newest back through their inverses, redo entries from the next one
  // on through their changes.
  std::vector<const Delta*> undoSteps;
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) undoSteps.push_back(&it->inverse);
  std::vector<const Delta*> redoSteps;
  for (auto it = redo_.rbegin(); it != redo_.rend(); ++it) redoSteps.push_back(&it->change);
  const auto undoChain = rewrittenChain(before, after, undoSteps, rewrite);
  const auto redoChain = rewrittenChain(before, after, redoSteps, rewrite);
  if (!undoChain || !redoChain) {
    clear();
    return;
  }
  // chain[i] is the newer end of step i for undo, the older end for redo.
  const auto rebuild = [](const std::vector<Delta>& chain, bool undoing, std::deque<Entry>& out) {
    std::deque<Entry> rebuilt;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      const Delta& older = undoing ? chain[i + 1] : chain[i];
      const Delta& newer = undoing ? chain[i] : chain[i + 1];
      std::optional<Delta> change = documentDifference(older, newer);
      std::optional<Delta> inverse = documentDifference(newer, older);
      if (!change || !inverse) return false;
      // Both ends are the same document, so the neighbouring entries still join without this one.
      if (changesNothing(*change)) continue;
      rebuilt.push_front({std::move(*change), std::move(*inverse)});
    }
    out = std::move(rebuilt);
    return true;
  };
  if (!rebuild(*undoChain, true, undo_) || !rebuild(*redoChain, false, redo_)) clear();
}

std::optional<EditHistory::Entry> EditHistory::takeUndo() {
  run_.reset();
  if (undo_.empty()) return std::nullopt;
  Entry entry = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(entry);
  return entry;
}

std::optional<EditHistory::Entry> EditHistory::takeRedo() {
  run_.reset();
  if (redo_.empty()) return std::nullopt;
  Entry entry = std::move(redo_.back());
  redo_.pop_back();
  // No size check is needed: entries only change stacks here, and record() empties redo before it
  // adds one.
  undo_.push_back(entry);
  return entry;
}

qint64 EditHistory::caretAfter(const Delta& change) {
  qint64 pos = 0;
  qint64 caret = 0;
  for (const DeltaOp& op : change.ops()) {
    if (op.isDelete()) {
      // Positions count in the changed document, so a delete does not advance pos. Retain 4,
      // delete 2, retain 3, insert one character gives 4 at the delete and 8 at the end.
      caret = pos;
      continue;
    }
    pos += op.length();
    if (op.isInsert() || op.hasAttributes()) caret = pos;
  }
  return caret;
}

}  // namespace vorlen::richtext::editor
