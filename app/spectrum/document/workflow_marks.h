#pragma once
// The author's device-local marks of a spectrum's nodes: a flag and a remark per node, kept in the
// preferences under "workflow_flags_<id>" (a JSON array of node ids in flagging order) and
// "workflow_remarks_<id>" (a JSON object node id -> remark, empty remarks never kept). They are never
// sent and are not part of the spectrum. Broken entries read as empty, failed writes are logged and
// leave the entry as it was; nothing here fails towards its caller.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "frame/prefs/preferences.h"
#include "frame/state/state.h"

namespace vorlen::spectrum {

// Node id -> remark, in the entry's order.
using WorkflowRemarkMap = std::vector<std::pair<QString, QString>>;
// The remark of the node; none when there is none.
std::optional<QString> remarkOf(const WorkflowRemarkMap& remarks, const QString& nodeId);
// A remark that is not only blanks.
bool hasVisibleRemark(const WorkflowRemarkMap& remarks, const QString& nodeId);

struct WorkflowFlagStorage {
  static QString keyFor(qint64 spectrumId);
  // In flagging order, each id once.
  static QStringList getFlaggedNodeIds(Preferences* store, qint64 spectrumId);
  static void toggleFlag(Preferences* store, qint64 spectrumId, const QString& nodeId);
};

struct WorkflowRemarkStorage {
  static QString keyFor(qint64 spectrumId);
  static WorkflowRemarkMap getRemarks(Preferences* store, qint64 spectrumId);
  // An empty or missing remark removes the node's entry; others are stored as given.
  static void setRemark(Preferences* store, qint64 spectrumId, const QString& nodeId,
                        const std::optional<QString>& remark);
};

// The flags of one spectrum, read from the store that workspacePreferencesProvider gives.
class WorkflowFlags : public state::Notifier<QStringList> {
 public:
  explicit WorkflowFlags(qint64 spectrumId) : spectrumId_(spectrumId) {}
  QStringList build(state::Ref ref) override;
  // Through the store, then reads it again.
  void toggle(const QString& nodeId);

 private:
  qint64 spectrumId_;
};
extern const state::Family<qint64, state::NotifierHolder<WorkflowFlags>> workflowFlagsProvider;

class WorkflowRemarks : public state::Notifier<WorkflowRemarkMap> {
 public:
  explicit WorkflowRemarks(qint64 spectrumId) : spectrumId_(spectrumId) {}
  WorkflowRemarkMap build(state::Ref ref) override;
  void setRemark(const QString& nodeId, const std::optional<QString>& remark);

 private:
  qint64 spectrumId_;
};
extern const state::Family<qint64, state::NotifierHolder<WorkflowRemarks>> workflowRemarksProvider;

}  // namespace vorlen::spectrum
