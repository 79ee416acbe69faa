#pragma once
// Whether each parent-to-child edge of the tree is already in the cloud copy, the branch line that
// follows from it (dashed while it exists only locally), and whether a node's place in the structure
// is destroyed (recycled or detached).
#include <optional>

#include "spectrum/document/mind_map_index.h"
#include "spectrum/document/mindmap_document.h"

namespace vorlen::spectrum {

struct DocumentStructureSets {
  IdSet nodeIds;
  IdSet childIds;
  IdSet rootIds;
  IdSet removedIds;
  static DocumentStructureSets of(const MindmapDocument& document);
};

struct StructureEdgeSyncContext {
  const MindMapIndex* displayed = nullptr;
  // Built in strict mode from the cloud copy; none when it could not be built.
  const MindMapIndex* synced = nullptr;
  IdSet pendingNodeIds;
  bool rollback = false;
};

struct StructureDraftEdgeContext {
  const MindmapDocument* document = nullptr;
  const MindMapIndex* displayed = nullptr;
  const DocumentStructureSets* sets = nullptr;
};

enum class StructureEdgeVisualState { notSynced, synced };
enum class StructureDraftEdgeAppearance { none, pendingRemovalAfterSave };
enum class StructureDraftNodeSurfaceAppearance { none, destructiveStructural };

enum class MindmapBranchLineStyle { solid, dashed };
// Colours by role, resolved by the painter against the theme.
enum class BranchLineColour { defaultLine, lectureLine, destructive };
struct BranchLinePaint {
  BranchLineColour colour = BranchLineColour::defaultLine;
  MindmapBranchLineStyle style = MindmapBranchLineStyle::solid;
  double width = 2;
  bool operator==(const BranchLinePaint&) const = default;
};

StructureEdgeVisualState structureEdgeVisualState(const StructureEdgeSyncContext& context,
                                                  const Uuid& childId, const Uuid& parentId);
// No child-link drafts exist, so nothing is shown as removed after the next save.
StructureDraftEdgeAppearance structureDraftEdgeAppearance(const StructureDraftEdgeContext& context,
                                                          const Uuid& childId, const Uuid& parentId);
StructureDraftNodeSurfaceAppearance structureDraftSurfaceOf(const StructureDraftEdgeContext& context,
                                                            const Uuid& nodeId);
// The edge's line, or none for the tree's default line.
std::optional<BranchLinePaint> branchLineStyleFor(const StructureEdgeSyncContext& sync,
                                                  const StructureDraftEdgeContext& draft,
                                                  const ServerNode& parent, const ServerNode& child);

}  // namespace vorlen::spectrum
