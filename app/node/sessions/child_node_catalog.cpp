#include "node/sessions/child_node_catalog.h"

#include "node/sessions/edit_mindmap.h"
#include "node/sessions/live_children.h"

namespace vorlen::node_sessions {

const state::Family<Uuid, state::Holder<std::vector<ServerNode>>> childNodeCatalogProvider(
    QStringLiteral("childNodeCatalogProvider"), [](state::Ref ref, const Uuid& nodeId) {
      const IndexPtr index = watchLiveMindMapIndex(ref, nullptr);
      const auto& document = ref.watch(editMindmapDocumentProvider);
      const ServerNode* node = document ? document->nodeById(nodeId) : nullptr;
      if (!node && index) node = index->nodeById(nodeId);
      if (!node) return std::vector<ServerNode>{};
      return effectiveChildNodes(nullptr, index.get(), *node, ref,
                                 document ? document->spectrumId() : std::nullopt);
    });

}  // namespace vorlen::node_sessions
