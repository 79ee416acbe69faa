#pragma once
// One node in the three versions a rollback compare offers: the history version before the last sync
// ("回溯快照"), the cloud version ("同步快照") and the working document ("当前编辑"). Only the questions
// differ between them; their contents are fetched once per node while the compare page shows it.
#include "frame/state/state.h"
#include "records.h"
#include "spectrum/document/problem_content_hydration.h"

namespace vorlen::workspace {

enum class SnapshotLayer { previous, synced, current };
QString textOf(SnapshotLayer layer);
// "回溯快照", "同步快照", "当前编辑".
QString tabLabelOf(SnapshotLayer layer);

struct SnapshotContentKey {
  ServerNode node;
  qint64 spectrumId = 0;
  // The node differs from its cloud copy.
  bool nodeDiffers = false;
  // The whole node counts: the family keeps the first key it met for a value, so a node edited since an
  // earlier page must not meet that page's contents. An open page keeps its key, so edits while it is
  // open do not load again.
  bool operator==(const SnapshotContentKey& o) const {
    return node.id == o.node.id && spectrumId == o.spectrumId && nodeDiffers == o.nodeDiffers &&
           node.toJson() == o.node.toJson();
  }
};
QString textOf(const SnapshotContentKey& key);

struct SnapshotContent {
  ServerNode previous;
  ServerNode synced;
  ServerNode current;
  const ServerNode& layer(SnapshotLayer layer) const;
};

// Fails while the edit session has not loaded, when the call fails, and with a
// spectrum::ProblemContentHydrationException when the server leaves out a content that was asked for.
extern const state::Family<SnapshotContentKey, state::FutureHolder<SnapshotContent>> snapshotContentProvider;

// The three problem lists from the node and the fetched contents; fails as the provider does when a
// content is missing. The owner signs the blank problems of a layer that has no content.
SnapshotContent buildSnapshotContent(const ServerNode& node,
                                     const std::unordered_map<Uuid, ProblemContent>& fetched,
                                     const Uuid& ownerId);
// The content ids to fetch, each once: every question's previousContentId, then its contentId.
std::vector<Uuid> snapshotContentIds(const ServerNode& node);

}  // namespace vorlen::workspace
