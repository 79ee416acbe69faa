/*
 * Keeps a record of the question editor states one node editor uses and releases those that fall
 * out of use. Problem lists and single registrations feed the same bookkeeping, and whatever drops
 * out waits in a pending list until a post-frame callback empties it. Disposal takes over from
 * that callback: it copies everything known or pending and releases it in a callback of its own. A
 * release looks for the holder from the given container upwards through its parents.
 */
#include "node/sessions/problem_editor_retention.h"

#include <algorithm>

#include "frame/phase/frame_phase.h"
#include "node/sessions/edit_content.h"

namespace vorlen::node_sessions {

namespace {
using ArgsList = std::vector<ProblemEditorArgs>;

bool holds(const ArgsList& list, const ProblemEditorArgs& args) {
  return std::find(list.begin(), list.end(), args) != list.end();
}

void addAll(ArgsList& into, const ArgsList& items) {
  for (const auto& a : items) {
    if (!holds(into, a)) into.push_back(a);
  }
}

// Returns the nearest container that has the holder, or null when none up to the root does.
state::StateContainer* holderOf(state::StateContainer& container, const state::HolderBase& holder) {
  for (state::StateContainer* c = &container; c; c = c->parentContainer()) {
    if (c->contains(holder)) return c;
  }
  return nullptr;
}
}  // namespace

// Lives in a shared pointer that the post-frame callbacks also hold, so they can still run after
// the ProblemEditorRetention itself is destroyed.
struct ProblemEditorRetention::Books {
  QPointer<state::StateContainer> outer;
  NodeEditorOwner owner;
  ArgsList current;
  ArgsList known;
  ArgsList pending;
  bool initialised = false;
  bool flushScheduled = false;
  bool disposed = false;

  void flush() {
    flushScheduled = false;
    // dispose() has already copied the pending items into its own batch.
    if (disposed) return;
    ArgsList taken = std::move(pending);
    pending.clear();
    if (taken.empty()) return;
    for (const auto& args : taken) {
      // Checked against the list as it is now, not as it was at scheduling, so a question that
      // came back within the frame keeps its state.
      if (!holds(current, args) && outer && !outer->isDisposed()) releaseProblemEditor(*outer, args);
    }
    std::erase_if(known, [this](const ProblemEditorArgs& a) { return !holds(current, a); });
  }
};

void releaseProblemEditor(state::StateContainer& container, const ProblemEditorArgs& args) {
  const auto& holder = problemEditorProvider(args);
  state::StateContainer* owner = holderOf(container, holder);
  if (!owner) return;
  owner->notifier(holder).releaseState();
  owner->invalidate(holder);
}

ProblemEditorRetention::ProblemEditorRetention(state::StateContainer& outer, NodeEditorOwner owner)
    : books_(std::make_shared<Books>()) {
  books_->outer = &outer;
  books_->owner = std::move(owner);
}

ProblemEditorRetention::~ProblemEditorRetention() {
  dispose();
}

const NodeEditorOwner& ProblemEditorRetention::owner() const {
  return books_->owner;
}

void ProblemEditorRetention::registerArgs(const ProblemEditorArgs& args) {
  addAll(books_->known, {args});
  if (!holds(books_->current, args)) scheduleForDisposal({args});
}

void ProblemEditorRetention::onProblemList(const std::vector<Problem>& problems) {
  ArgsList next;
  for (const Problem& problem : problems) addAll(next, {ProblemEditorArgs::of(books_->owner, problem)});
  addAll(books_->known, next);
  ArgsList removed;
  for (const auto& a : books_->current) {
    if (!holds(next, a)) removed.push_back(a);
  }
  books_->current = std::move(next);
  const bool first = !books_->initialised;
  books_->initialised = true;
  if (!first && !removed.empty()) scheduleForDisposal(removed);
}

void ProblemEditorRetention::scheduleForDisposal(const ArgsList& items) {
  if (books_->disposed) return;
  addAll(books_->pending, items);
  if (books_->pending.empty() || books_->flushScheduled) return;
  // One callback serves all items added before it runs; flush() clears the flag.
  books_->flushScheduled = true;
  frame::addPostFrameCallback([books = books_] { books->flush(); });
}

void ProblemEditorRetention::dispose() {
  if (books_->disposed) return;
  books_->disposed = true;
  ArgsList all = books_->known;
  addAll(all, books_->pending);
  frame::addPostFrameCallback([books = books_, all = std::move(all)] {
    try {
      if (!books->outer || books->outer->isDisposed()) return;
      for (const auto& args : all) releaseProblemEditor(*books->outer, args);
      books->outer->invalidate(editContentProvider(books->owner));
    } catch (...) {
      // The container may be on its way out.
    }
  });
}

}  // namespace vorlen::node_sessions
