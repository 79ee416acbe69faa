#pragma once
// The editors the workspace's node editor panel keeps: one entry per node visited in the current
// spectrum version, in the order first visited, each holding its view (its scroll view and editor body)
// alive while hidden, so that going back to a node finds its unsaved text, caret and scroll position.
// In the observe mode the panel uses no entry is ever evicted; an entry is replaced only when its node
// is selected again in another version, and all go when a version is applied or the panel closes.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "node/sessions/node_embed_context.h"
#include "runtime/uuid.h"

namespace vorlen::workspace {

enum class SessionPoolMode { observe };

struct EditorSessionPoolEntry {
  Uuid nodeId;
  // The context the entry's editor opened with (kept while the editor holds unsaved work).
  node_sessions::NodeEmbedContext embed;
  // The parent through which the node was selected.
  std::optional<Uuid> parentId;
  // The panel's generation (its spectrum version, -1 before the first) when the entry was made.
  qint64 generation = -1;
  // The entry's view; the pool disposes it.
  QPointer<QWidget> view;
  quint64 lastUse = 0;
};

class EditorSessionPool {
 public:
  // `onEvict` runs for the node of an entry that is replaced.
  explicit EditorSessionPool(std::function<void(const Uuid&)> onEvict = {},
                             SessionPoolMode mode = SessionPoolMode::observe, int limit = 6);
  ~EditorSessionPool();
  EditorSessionPool(const EditorSessionPool&) = delete;
  EditorSessionPool& operator=(const EditorSessionPool&) = delete;

  struct Touched {
    EditorSessionPoolEntry* entry = nullptr;
    // A new entry: its view is still to be made.
    bool created = false;
  };
  // The entry of the node in this generation: an existing one takes the parent and, unless its editor
  // holds local changes, the new context; one of another generation is disposed and made anew.
  Touched touchOrCreate(const node_sessions::NodeEmbedContext& embed, const Uuid& nodeId,
                        std::optional<Uuid> parentId, qint64 generation, bool localChanges);
  void touch(const Uuid& nodeId);
  // The node's entry (in its generation) starts over from the context: its view goes after the current
  // event and a new one is to be made. Null when the node has no entry.
  EditorSessionPoolEntry* renew(const Uuid& nodeId, const node_sessions::NodeEmbedContext& embed);
  // Every entry goes; the views are deleted now or after the current event.
  void clear(bool immediate);

  EditorSessionPoolEntry* find(const Uuid& nodeId);
  const std::vector<EditorSessionPoolEntry>& entries() const { return entries_; }
  SessionPoolMode mode() const { return mode_; }
  int limit() const { return limit_; }
  quint64 clock() const { return clock_; }

 private:
  static void dispose(QPointer<QWidget> view, bool immediate);
  std::function<void(const Uuid&)> onEvict_;
  SessionPoolMode mode_;
  int limit_;
  std::vector<EditorSessionPoolEntry> entries_;
  quint64 clock_ = 0;
};

enum class VersionSwitch { noop, defer, apply };
// Equal versions: noop. Drafts pending while editors belong to a version: defer. Otherwise apply (the
// first version applies even with drafts pending).
VersionSwitch decideVersionSwitch(const std::optional<std::optional<qint64>>& active,
                                  const std::optional<qint64>& next, bool draftsPending);

}  // namespace vorlen::workspace
