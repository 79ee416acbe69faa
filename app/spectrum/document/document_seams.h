#pragma once
// What the working document needs of its neighbours that are not built yet, each behind a small
// interface with a default that does what an empty neighbour would: the pending media of the spectrum
// (none), the problem id mapping of the node edit sessions, the open node editors' drafts (none open)
// and the flow checks of a save (nothing to report).
#include <qcoro/qcorotask.h>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frame/state/state.h"
#include "spectrum/document/node_types.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::spectrum {

class PendingMediaPort {
 public:
  virtual ~PendingMediaPort() = default;
  // Restores the spectrum's pending media; answers the problem id mapping they were filed under.
  virtual QCoro::Task<ProblemIdMapping> restore(qint64 spectrumId) = 0;
  virtual void setProblemIdMapping(const ProblemIdMapping& mapping) = 0;
  // The nodes whose lecture body has a pending upload.
  virtual IdSet introBodyNodeIds() const = 0;
  // After a sync: entries whose problem id is now known become ready to upload.
  virtual void advance(const ProblemIdMapping& problemMap, const std::map<QString, Uuid>& uploadsByEmbed,
                       const IdSet& syncedNodeIds) = 0;
  virtual int uploadableCount() const = 0;
  virtual QCoro::Task<void> flushPending() = 0;
  // A damaged cache file of the spectrum: what the document still names comes back; the text to tell
  // the author, none when there was nothing to mend.
  virtual std::optional<QString> recoverDamaged(qint64, const NodeList&, const IdSet&) {
    return std::nullopt;
  }
  // Node → file name of each upload that can never go up (neither bytes nor a readable local file).
  virtual std::vector<std::pair<Uuid, QString>> lostUploads() const { return {}; }
};

// No pending media at all.
class NoPendingMedia : public PendingMediaPort {
 public:
  QCoro::Task<ProblemIdMapping> restore(qint64) override { co_return ProblemIdMapping{}; }
  void setProblemIdMapping(const ProblemIdMapping&) override {}
  IdSet introBodyNodeIds() const override { return {}; }
  void advance(const ProblemIdMapping&, const std::map<QString, Uuid>&, const IdSet&) override {}
  int uploadableCount() const override { return 0; }
  QCoro::Task<void> flushPending() override { co_return; }
};

extern const state::Holder<std::shared_ptr<PendingMediaPort>> pendingMediaPortProvider;

// Temporary problem ids to the ids the server gave.
class ProblemIdMappingHolder : public state::Notifier<ProblemIdMapping> {
 public:
  ProblemIdMapping build(state::Ref) override { return {}; }
  void set(ProblemIdMapping mapping) { setState(std::move(mapping)); }
};
extern const state::NotifierHolder<ProblemIdMappingHolder> problemIdMappingProvider;

// One open node editor's draft as the save commits it.
struct SessionDraft {
  Uuid nodeId;
  // The node rebuilt from the editor, or none when that failed.
  std::optional<ServerNode> node;
  std::vector<SolutionFlow> flowDrafts;
  bool hasPendingDraft = false;
};

class NodeDraftSessions {
 public:
  virtual ~NodeDraftSessions() = default;
  // The open editors in stack order.
  virtual std::vector<SessionDraft> openSessions() const = 0;
  // Empties the draft scope of the editor of this node.
  virtual void clearScope(const Uuid& nodeId) = 0;
};

class NoOpenEditors : public NodeDraftSessions {
 public:
  std::vector<SessionDraft> openSessions() const override { return {}; }
  void clearScope(const Uuid&) override {}
};

extern const state::Holder<std::shared_ptr<NodeDraftSessions>> nodeDraftSessionsProvider;

// A save's check of solution flows: the flows to keep and the blocking messages, in order.
struct FlowSaveCheck {
  std::vector<SolutionFlow> normalizedFlows;
  std::vector<QString> blockingMessages;
  std::vector<QString> warnings;
};

class FlowSaveChecks {
 public:
  virtual ~FlowSaveChecks() = default;
  virtual FlowSaveCheck checkFlowsForSave(const IdSet& childNodeIds,
                                          const std::vector<SolutionFlow>& flows) const = 0;
};

// Lets every flow through as it is.
class NoFlowChecks : public FlowSaveChecks {
 public:
  FlowSaveCheck checkFlowsForSave(const IdSet&, const std::vector<SolutionFlow>& flows) const override {
    return FlowSaveCheck{flows, {}, {}};
  }
};

extern const state::Holder<std::shared_ptr<FlowSaveChecks>> flowSaveChecksProvider;

}  // namespace vorlen::spectrum
