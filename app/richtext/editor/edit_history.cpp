#include "richtext/editor/edit_history.h"

#include <QElapsedTimer>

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

}  // namespace

EditHistory::EditHistory(Clock clock) : clock_(clock ? std::move(clock) : Clock(monotonicMs)) {}

std::optional<EditHistory::Run> EditHistory::typingStep(const Delta& change) {
  const auto& ops = change.ops();
  size_t i = 0;
  qint64 at = 0;
  if (i < ops.size() && ops[i].isRetain() && !ops[i].hasAttributes()) at = ops[i++].count();
  if (i + 1 != ops.size()) return std::nullopt;
  const DeltaOp& op = ops[i];
  if (op.isTextInsert() && !op.text().contains(QLatin1Char('\n'))) {
    return Run{true, at, at + op.length(), at};
  }
  if (op.isDelete()) return Run{false, at, at + op.count(), at};
  return std::nullopt;
}

void EditHistory::record(const Delta& change, const Delta& inverse, ChangeSource source) {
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
  if (merge) {
    Entry& last = undo_.back();
    last.change = last.change.compose(change);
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
  run_ = step;
  if (run_) run_->at = now;
}

void EditHistory::clear() {
  undo_.clear();
  redo_.clear();
  run_.reset();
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
  undo_.push_back(entry);
  return entry;
}

qint64 EditHistory::caretAfter(const Delta& change) {
  qint64 pos = 0;
  qint64 caret = 0;
  for (const DeltaOp& op : change.ops()) {
    if (op.isDelete()) {
      caret = pos;
      continue;
    }
    pos += op.length();
    if (op.isInsert() || op.hasAttributes()) caret = pos;
  }
  return caret;
}

}  // namespace vorlen::richtext::editor
