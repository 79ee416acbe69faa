#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::spectrum {

const MindMapIndex* EditMindmapState::builtIndex() const {
  if (cache_->index && cache_->document == document && cache_->spectrum == spectrum) {
    return cache_->index.get();
  }
  return nullptr;
}

const MindMapIndex& EditMindmapState::index() const {
  if (const MindMapIndex* built = builtIndex()) return *built;
  auto index = std::make_shared<const MindMapIndex>(
      MindMapIndex::build(document->nodes, document->rootNodeOrder, document->rootOrderExplicit));
  // An empty cache is filled for every copy that shares it; one that serves another document stays with
  // the copies that hold that document.
  if (cache_->index) cache_ = std::make_shared<IndexCache>();
  *cache_ = IndexCache{document, spectrum, std::move(index)};
  return *cache_->index;
}

std::shared_ptr<const MindMapIndex> EditMindmapState::sharedIndex() const {
  index();
  return cache_->index;
}

const ServerNode* EditMindmapState::nodeById(const Uuid& id) const {
  if (const MindMapIndex* built = builtIndex()) {
    if (const ServerNode* node = built->nodeById(id)) return node;
  }
  return document->nodeById(id);
}

NodeList EditMindmapState::nodesByIds(const IdList& ids) const {
  NodeList out;
  const MindMapIndex* built = builtIndex();
  for (const Uuid& id : ids) {
    if (built) {
      if (NodePtr node = built->nodePtrById(id)) {
        out.push_back(node);
        continue;
      }
    }
    for (const NodePtr& node : document->nodes) {
      if (node->id == id) {
        out.push_back(node);
        break;
      }
    }
  }
  return out;
}

bool EditMindmapState::operator==(const EditMindmapState& o) const {
  return document == o.document && spectrum == o.spectrum && canUndo == o.canUndo && canRedo == o.canRedo &&
         historyLength == o.historyLength && isSyncing == o.isSyncing &&
         violationMarkers == o.violationMarkers && hasUnsavedChanges == o.hasUnsavedChanges &&
         savedLocally == o.savedLocally && syncedToCloud == o.syncedToCloud &&
         baselineSynced == o.baselineSynced && savedPasteBoardIds == o.savedPasteBoardIds;
}

const ServerNode* nodeByIdOr(const EditMindmapState& state, const Uuid& id, const ServerNode* fallback) {
  const ServerNode* node = state.nodeById(id);
  return node ? node : fallback;
}

}  // namespace vorlen::spectrum
