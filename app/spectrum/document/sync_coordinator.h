#pragma once
// The sync call itself: the server version checked first, the request built from the working
// document, a broken structure refused before anything is sent, the answer's verdict turned into
// typed failures, and the server's id mappings carried into nodes, references and flows.
#include <qcoro/qcorotask.h>
#include <vector>

#include "frame/errors/app_error.h"
#include "frame/state/state.h"
#include "spectrum/document/edit_mindmap_state.h"
#include "stale_local_snapshot.h"

namespace vorlen::spectrum {

struct SyncOutcome {
  NodeList nodes;
  IdList rootNodeOrder;
  IdList removedNodeIds;
  bool rootOrderExplicit = false;
  std::vector<ProblemContentNodeRef> problemContentNodeRefs;
  std::vector<SolutionFlow> solutionFlows;
  std::vector<ViolationMarker> violationMarkers;
  qint64 spectrumVersion = 0;
};

class SpectrumIntegrityException : public std::exception {
 public:
  explicit SpectrumIntegrityException(std::vector<SpectrumDirtyDataIssue> issues);
  const std::vector<SpectrumDirtyDataIssue>& issues() const { return issues_; }
  const char* what() const noexcept override { return text_.constData(); }

 private:
  std::vector<SpectrumDirtyDataIssue> issues_;
  QByteArray text_;
};

class SpectrumValidationException : public std::exception {
 public:
  const char* what() const noexcept override;
};

// "余额不足（需 <n> 积分），同步已中断" for n > 0 (n in hundredths, shown with two decimals).
QString syncBalanceInterruptedMessage(qint64 requiredPoints);
QString mediaBalanceInsufficientMessage(qint64 requiredPoints);
// The value divided by 100 with exactly two decimals.
QString formatHundredths(qint64 value);

class SyncInsufficientBalanceError : public errors::InsufficientBalanceAppError {
 public:
  explicit SyncInsufficientBalanceError(qint64 requiredPoints);
  VORLEN_APP_ERROR_KIND(SyncInsufficientBalanceError)
};

// The request of node.sync for the state, and its answer applied; fails with the exceptions above,
// StaleLocalSnapshotException, or a state error.
QCoro::Task<SyncOutcome> syncWithServer(state::StateContainer& container, EditMindmapState state);

}  // namespace vorlen::spectrum
