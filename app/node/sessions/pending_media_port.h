#pragma once
// The spectrum's pending media as the working copy sees them: the store of pending uploads and its
// deferred uploader, so that opening a spectrum restores and sends them and a sync moves them on.
#include <QPointer>

#include "frame/state/state.h"
#include "spectrum/document/document_seams.h"

namespace vorlen::node_sessions {

class StorePendingMedia : public spectrum::PendingMediaPort {
 public:
  explicit StorePendingMedia(state::StateContainer* container) : container_(container) {}
  QCoro::Task<spectrum::ProblemIdMapping> restore(qint64 spectrumId) override;
  void setProblemIdMapping(const spectrum::ProblemIdMapping& mapping) override;
  spectrum::IdSet introBodyNodeIds() const override;
  void advance(const spectrum::ProblemIdMapping& problemMap, const std::map<QString, Uuid>& uploadsByEmbed,
               const spectrum::IdSet& syncedNodeIds) override;
  int uploadableCount() const override;
  QCoro::Task<void> flushPending() override;
  std::optional<QString> recoverDamaged(qint64 spectrumId, const spectrum::NodeList& nodes,
                                        const spectrum::IdSet& serverNodeIds) override;
  std::vector<std::pair<Uuid, QString>> lostUploads() const override;

 private:
  QPointer<state::StateContainer> container_;
};

// The override of the run's root container that puts the pending media store behind the working copy.
state::Override pendingMediaStoreOverride();

}  // namespace vorlen::node_sessions
