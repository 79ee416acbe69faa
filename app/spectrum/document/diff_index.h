#pragma once
// The tree of a rollback compare: the working document's live nodes together with the nodes it lost,
// brought back as ghosts in their old place, from the version before the last sync and from the cloud
// copy.
#include <optional>

#include "spectrum/document/mind_map_index.h"
#include "spectrum/document/mindmap_document.h"

namespace vorlen::spectrum {

struct DiffIndexInputs {
  const std::vector<ServerNode>* currentNodes = nullptr;
  IdList currentRootOrder;
  IdMap detachedParents;
  const std::vector<ServerNode>* previousNodes = nullptr;  // absent: none
  std::optional<IdList> previousRootOrder;
  // Working nodes the tree does not show as live: recycled ones and orphans.
  IdSet hiddenIds;
  IdList previousGhostIds;
  IdList syncedGhostIds;
  const std::vector<ServerNode>* syncedNodes = nullptr;
  IdList syncedRootOrder;
};

struct MindMapDiffIndex {
  MindMapIndex index;
  IdSet ghostIds;
};

// Pure. A ghost comes back under its old parent (appended to its children; the parent comes back
// first when it is gone too), else as a root after the current roots. A ghost met again while its own
// parent chain is being added becomes a root, so parents swapped between versions never loop. Children
// that name neither a live node nor a ghost are dropped.
MindMapDiffIndex buildDiffMindMapIndex(const DiffIndexInputs& inputs);

// What the tree hands the diff index: the recycled ids and orphans of the document (neither recycled,
// nor a root, nor anybody's child).
IdSet hiddenIdsOf(const MindmapDocument& document);

}  // namespace vorlen::spectrum
