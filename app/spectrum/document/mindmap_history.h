#pragma once
// The undo and redo history of the working document: complete snapshots (unchanged nodes shared
// between them), a position, and the rules that turn a patch into the next snapshot.
#include <memory>
#include <vector>

#include "spectrum/document/mindmap_document.h"

namespace vorlen::spectrum {

using DocumentPtr = std::shared_ptr<const MindmapDocument>;

struct MindmapHistoryPosition {
  DocumentPtr entry;
  bool canUndo = false;
  bool canRedo = false;
  int length = 0;
  bool atStart = true;
};

class MindmapHistory {
 public:
  MindmapHistory() = default;
  // Starts at the first entry (at -1 over an empty list).
  explicit MindmapHistory(std::vector<DocumentPtr> entries);

  // Builds the next entry; a replacing patch overwrites the current entry (later entries stay),
  // any other drops the entries after the current one and appends.
  MindmapHistoryPosition push(const MindmapDocumentPatch& patch, const IdSet& protectedIds);
  MindmapDocument buildEntry(const MindmapDocumentPatch& patch, const IdSet& protectedIds) const;
  // Moves to i clamped to the entries.
  MindmapHistoryPosition moveTo(int i);
  MindmapHistoryPosition position() const;
  // Fails with the state error "History stack cannot be empty" for an empty list (nothing changes).
  MindmapHistoryPosition replaceStack(std::vector<DocumentPtr> entries, int i);

  int index() const { return index_; }
  int length() const { return int(entries_.size()); }
  const std::vector<DocumentPtr>& entries() const { return entries_; }

 private:
  std::vector<DocumentPtr> entries_;
  int index_ = -1;
};

// The candidate roots that name live nodes, each once; with none and the fallback allowed, the
// parentless nodes that are neither excluded nor removed, in node order.
IdList resolveRootOrder(const NodeList& nodes, const IdList& candidateRoots, bool allowFallback,
                        const IdSet& excludedIds, const IdList& removedIds);
// The document's current roots over the given nodes.
IdList resolveDocumentRootOrder(const MindmapDocument& document, const NodeList& nodes,
                                const IdSet& extraExcluded);

enum class NodeHistoryCommitIntent { stableContentSave, pendingContentSave, pendingConfirm };
QString textOf(NodeHistoryCommitIntent intent);

NodeHistoryCommitIntent commitIntentOf(bool confirm, const IdSet& pendingIds, const Uuid& nodeId);

// The patch with the node added to the document's pending set.
MindmapDocumentPatch withPendingNode(MindmapDocumentPatch patch, const MindmapDocument& document,
                                     const Uuid& nodeId);
// How a content commit is recorded: a new step or an overwrite, keeping or confirming the node.
MindmapDocumentPatch withCommitIntent(NodeHistoryCommitIntent intent, const IdSet& pendingIds,
                                      bool structural, MindmapDocumentPatch patch, const Uuid& nodeId);

}  // namespace vorlen::spectrum
