/*
 * Keeps the node editors' views in a vector of entries and decides when a view is reused, replaced
 * or dropped. touchOrCreate is the way in: a result marked created carries an entry without a
 * view, which the caller has to fill. Each use stamps the entry from one rising clock, so a larger
 * lastUse means a later use. The entry pointers handed out hold only until another entry is added
 * or the pool is cleared.
 */
#include "spectrum/workspace/editor_session_pool.h"

#include <algorithm>

namespace vorlen::workspace {

EditorSessionPool::EditorSessionPool(std::function<void(const Uuid&)> onEvict, SessionPoolMode mode,
                                     int limit)
    : onEvict_(std::move(onEvict)), mode_(mode), limit_(limit) {}

EditorSessionPool::~EditorSessionPool() {
  clear(true);
}

void EditorSessionPool::dispose(QPointer<QWidget> view, bool immediate) {
  // The pointer is null if the view was already destroyed elsewhere, for example by its parent.
  if (!view) return;
  if (immediate) {
    delete view.data();
  } else {
    // A view torn down while an event it is part of runs goes once that event ended.
    view->hide();
    view->deleteLater();
  }
}

EditorSessionPoolEntry* EditorSessionPool::find(const Uuid& nodeId) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const auto& entry) { return entry.nodeId == nodeId; });
  return found == entries_.end() ? nullptr : &*found;
}

EditorSessionPool::Touched EditorSessionPool::touchOrCreate(const node_sessions::NodeEmbedContext& embed,
                                                            const Uuid& nodeId, std::optional<Uuid> parentId,
                                                            qint64 generation, bool localChanges) {
  if (EditorSessionPoolEntry* entry = find(nodeId)) {
    if (entry->generation == generation) {
      entry->parentId = parentId;
      // An editor holding unsaved work keeps the context it opened with.
      if (!localChanges) entry->embed = embed;
      entry->lastUse = ++clock_;
      return {entry, false};
    }
    dispose(entry->view, false);
    // The entry is still written to after this call, so the callback must not add entries or clear
    // the pool.
    if (onEvict_) onEvict_(nodeId);
    entry->embed = embed;
    entry->parentId = parentId;
    entry->generation = generation;
    entry->view = nullptr;
    entry->lastUse = ++clock_;
    return {entry, true};
  }
  entries_.push_back({nodeId, embed, parentId, generation, nullptr, ++clock_});
  return {&entries_.back(), true};
}

EditorSessionPoolEntry* EditorSessionPool::renew(const Uuid& nodeId,
                                                 const node_sessions::NodeEmbedContext& embed) {
  EditorSessionPoolEntry* entry = find(nodeId);
  if (!entry) return nullptr;
  // Unlike a change of generation in touchOrCreate, this does not call onEvict_, and the entry
  // keeps its parent.
  dispose(entry->view, false);
  entry->view = nullptr;
  entry->embed = embed;
  entry->lastUse = ++clock_;
  return entry;
}

void EditorSessionPool::touch(const Uuid& nodeId) {
  if (EditorSessionPoolEntry* entry = find(nodeId)) entry->lastUse = ++clock_;
}

void EditorSessionPool::clear(bool immediate) {
  std::vector<EditorSessionPoolEntry> gone;
  // Emptied first, so code that runs while a view is destroyed finds no entries left.
  gone.swap(entries_);
  for (EditorSessionPoolEntry& entry : gone) dispose(entry.view, immediate);
  clock_ = 0;
}

// The outer optional tells whether a version was applied at all; the inner one may itself be
// empty. With drafts pending, active 3 and next 4 give defer, while no active and next 4 give
// apply. An active that holds an empty version and an empty next give noop.
VersionSwitch decideVersionSwitch(const std::optional<std::optional<qint64>>& active,
                                  const std::optional<qint64>& next, bool draftsPending) {
  if (active && *active == next) return VersionSwitch::noop;
  if (draftsPending && active) return VersionSwitch::defer;
  return VersionSwitch::apply;
}

}  // namespace vorlen::workspace
