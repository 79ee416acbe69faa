#include "node/sessions/live_children.h"

#include <algorithm>

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/node_edit_sessions.h"

namespace vorlen::node_sessions {

using state::Ref;

const state::Holder<std::pair<std::optional<qint64>, bool>> loadedEditSpectrumProvider(
    QStringLiteral("loadedEditSpectrumProvider"), [](Ref ref) -> std::pair<std::optional<qint64>, bool> {
      const auto& document = ref.watch(editMindmapDocumentProvider);
      if (!document) return {std::nullopt, false};
      return {document->spectrumId(), true};
    });

const state::Holder<IndexPtr> liveMindMapIndexProvider(QStringLiteral("liveMindMapIndexProvider"),
                                                       [](Ref ref) -> IndexPtr {
                                                         const auto& document =
                                                             ref.watch(editMindmapDocumentProvider);
                                                         return document ? document->sharedIndex() : nullptr;
                                                       });

MindmapRouteBinding readMindmapRouteBinding(const Ref& ref) {
  MindmapRouteBinding binding;
  binding.routeSpectrumId = ref.watch(spectrum::routeSpectrumIdProvider);
  binding.mode = ref.watch(spectrum::routeMindmapEditorModeProvider);
  if (!binding.routeSpectrumId && binding.mode != MindmapEditorMode::errata) return binding;
  const auto& [editId, loaded] = ref.watch(loadedEditSpectrumProvider);
  binding.loaded = loaded;
  binding.editSpectrumId = editId;
  binding.matches =
      binding.routeSpectrumId ? loaded && editId == binding.routeSpectrumId : loaded && editId.has_value();
  return binding;
}

IndexPtr pickMindMapIndex(bool loaded, std::optional<qint64> editSpectrumId, IndexPtr given, IndexPtr live,
                          MindmapEditorMode mode, std::optional<qint64> routeSpectrumId) {
  if (routeSpectrumId) {
    if (!loaded || !editSpectrumId || *editSpectrumId != *routeSpectrumId) return given;
  } else if (mode != MindmapEditorMode::errata || !loaded || !editSpectrumId) {
    return given;
  }
  return live ? live : given;
}

IndexPtr watchLiveMindMapIndex(const Ref& ref, IndexPtr given) {
  const MindmapRouteBinding binding = readMindmapRouteBinding(ref);
  IndexPtr live = binding.matches ? ref.watch(liveMindMapIndexProvider) : nullptr;
  return pickMindMapIndex(binding.loaded, binding.editSpectrumId, std::move(given), std::move(live),
                          binding.mode, binding.routeSpectrumId);
}

IndexPtr readLiveMindMapIndex(state::StateContainer& container, IndexPtr given) {
  const std::optional<qint64> route = container.read(spectrum::routeSpectrumIdProvider);
  const MindmapEditorMode mode = container.read(spectrum::routeMindmapEditorModeProvider);
  const auto [editId, loaded] = container.read(loadedEditSpectrumProvider);
  IndexPtr live = loaded ? container.read(liveMindMapIndexProvider) : nullptr;
  return pickMindMapIndex(loaded, editId, std::move(given), std::move(live), mode, route);
}

bool sessionDraftMatchesRoute(std::optional<qint64> spectrumId, const Ref& ref) {
  const std::optional<qint64> route = ref.watch(spectrum::routeSpectrumIdProvider);
  const MindmapEditorMode mode = ref.watch(spectrum::routeMindmapEditorModeProvider);
  const std::optional<qint64> routeId = route ? route : spectrumId;
  if (!routeId && mode != MindmapEditorMode::errata) return false;
  const auto& [editId, loaded] = ref.watch(loadedEditSpectrumProvider);
  if (!routeId) return loaded && editId.has_value();
  return loaded && editId == routeId;
}

std::vector<ServerNode> effectiveChildNodes(const PendingChildLinks* fallbackScope, const MindMapIndex* index,
                                            const ServerNode& node, const Ref& ref,
                                            std::optional<qint64> spectrumId) {
  const SessionView session = ref.watch(sessionForNodeProvider(node.id));
  const PendingChildLinks* scope = session && session->links ? session->links.get() : fallbackScope;
  (void)scope;  // its pending child-node drafts would add children; none is ever created
  std::vector<ServerNode> children;
  if (index) {
    for (const auto& child : index->childrenOf(node.id)) {
      if (child) children.push_back(*child);
    }
  }
  if (!sessionDraftMatchesRoute(spectrumId, ref)) return children;
  const auto& document = ref.watch(editMindmapDocumentProvider);
  if (!document) return children;
  for (ServerNode& child : children) {
    if (const ServerNode* current = document->nodeById(child.id)) child = *current;
  }
  const ServerNode* self = document->nodeById(node.id);
  if (!self) return children;
  std::vector<ServerNode> ordered;
  for (const Uuid& id : self->childrenIds) {
    const auto listed =
        std::find_if(children.begin(), children.end(), [&](const ServerNode& c) { return c.id == id; });
    if (listed != children.end()) {
      ordered.push_back(*listed);
    } else if (const ServerNode* added = document->nodeById(id)) {
      ordered.push_back(*added);
    }
  }
  return ordered;
}

spectrum::IdSet effectiveChildNodeIds(const PendingChildLinks* fallbackScope, const MindMapIndex* index,
                                      const ServerNode& node, const Ref& ref,
                                      std::optional<qint64> spectrumId) {
  spectrum::IdSet ids;
  for (const ServerNode& child : effectiveChildNodes(fallbackScope, index, node, ref, spectrumId))
    ids.insert(child.id);
  return ids;
}

}  // namespace vorlen::node_sessions
