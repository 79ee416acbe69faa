#pragma once
// The value of the working document's holder: the current history entry, the history flags, the
// baseline spectrum and the save and sync flags, with the document's index built on first use.
#include <memory>
#include <optional>
#include <vector>

#include "spectrum/document/mind_map_index.h"
#include "spectrum/document/mindmap_history.h"

namespace vorlen::spectrum {

using SpectrumPtr = std::shared_ptr<const Spectrum>;

class EditMindmapState {
 public:
  DocumentPtr document = std::make_shared<const MindmapDocument>();
  bool canUndo = false;
  bool canRedo = false;
  int historyLength = 1;
  bool isSyncing = false;
  // The loaded spectrum's own fields with the nodes, root order and flows of the remote baseline.
  SpectrumPtr spectrum = std::make_shared<const Spectrum>();
  std::vector<ViolationMarker> violationMarkers;
  // The document differs from what was last written to the local cache.
  bool hasUnsavedChanges = false;
  bool savedLocally = true;
  // The document equals the server copy.
  bool syncedToCloud = true;
  // The first history entry equals the server copy.
  bool baselineSynced = true;
  IdList savedPasteBoardIds;

  // The index of the document over the spectrum; built at most once per document and spectrum, also
  // across copies that keep both. Fails as MindMapIndex::build does.
  const MindMapIndex& index() const;
  // The same index, shared, for views that keep it.
  std::shared_ptr<const MindMapIndex> sharedIndex() const;
  // The index when it has been built already; never builds it.
  const MindMapIndex* builtIndex() const;
  // Through the built index when it holds the id, else a scan of the document's nodes.
  const ServerNode* nodeById(const Uuid& id) const;
  NodeList nodesByIds(const IdList& ids) const;
  std::optional<qint64> spectrumId() const { return spectrum->id; }

  // The same document and spectrum objects and the same flags.
  bool operator==(const EditMindmapState& other) const;

 private:
  struct IndexCache {
    // Held, so that an address is never reused while the cache names it.
    DocumentPtr document;
    SpectrumPtr spectrum;
    std::shared_ptr<const MindMapIndex> index;
  };
  // Shared by copies, so that an index built by one serves every copy with the same document.
  mutable std::shared_ptr<IndexCache> cache_ = std::make_shared<IndexCache>();
};

const ServerNode* nodeByIdOr(const EditMindmapState& state, const Uuid& id, const ServerNode* fallback);

}  // namespace vorlen::spectrum
