#pragma once
// The index and the children an open editor works with: the working copy's while the route works on
// the spectrum it has loaded (or in errata mode), else what the editor was opened with. Called inside a
// holder's computation, they watch exactly what the choice depends on.
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "spectrum/document/editor_route.h"
#include "spectrum/document/mind_map_index.h"

namespace vorlen::node_sessions {

using spectrum::MindmapEditorMode;
using IndexPtr = std::shared_ptr<const MindMapIndex>;

// Whether the route works on the loaded working copy, and what that depends on.
struct MindmapRouteBinding {
  bool matches = false;
  bool loaded = false;
  std::optional<qint64> editSpectrumId;
  MindmapEditorMode mode = MindmapEditorMode::editable;
  std::optional<qint64> routeSpectrumId;
  bool operator==(const MindmapRouteBinding&) const = default;
};

// The loaded working copy's spectrum id and whether it holds a value; changes of nothing else.
extern const state::Holder<std::pair<std::optional<qint64>, bool>> loadedEditSpectrumProvider;
// The loaded working copy's index; none while it has no value.
extern const state::Holder<IndexPtr> liveMindMapIndexProvider;

// Watches the route's spectrum id and mode, and the loaded pair only when they make it matter.
MindmapRouteBinding readMindmapRouteBinding(const state::Ref& ref);
IndexPtr pickMindMapIndex(bool loaded, std::optional<qint64> editSpectrumId, IndexPtr given, IndexPtr live,
                          MindmapEditorMode mode, std::optional<qint64> routeSpectrumId);
IndexPtr watchLiveMindMapIndex(const state::Ref& ref, IndexPtr given);
// The same choice read once, for actions outside a computation.
IndexPtr readLiveMindMapIndex(state::StateContainer& container, IndexPtr given);

// Whether the open editors' drafts belong to the route's working copy (the given id stands in for a
// route without one).
bool sessionDraftMatchesRoute(std::optional<qint64> spectrumId, const state::Ref& ref);

// The node's children as the author sees them now: the index's, brought in line with the working copy
// (its current nodes, its order, its new children, without its removed ones) while the route matches.
std::vector<ServerNode> effectiveChildNodes(const PendingChildLinks* fallbackScope, const MindMapIndex* index,
                                            const ServerNode& node, const state::Ref& ref,
                                            std::optional<qint64> spectrumId);
spectrum::IdSet effectiveChildNodeIds(const PendingChildLinks* fallbackScope, const MindMapIndex* index,
                                      const ServerNode& node, const state::Ref& ref,
                                      std::optional<qint64> spectrumId);

}  // namespace vorlen::node_sessions
