#pragma once
// The right pane of the wide workspace: the selected node edited in place with the node edit page's
// body, its header and pending issues. Every node visited in the current spectrum version keeps its
// editor alive offstage (text, caret, undo history, scroll), also while the pane previews a node. A
// newer spectrum version rebuilds the editors, unless drafts are pending: then it waits. A node that an
// undo removed keeps its editor under a lock until a redo brings it back. The pane also carries out the
// pending locate target: the node is selected and its editor shown at the question or field.
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "flow/model/flow_issue.h"
#include "frame/state/state.h"
#include "frame/values/moderation_locate.h"
#include "node/fields/issue_locate.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/editor_commits.h"
#include "spectrum/workspace/editor_session_pool.h"

class QStackedLayout;

namespace vorlen::node_fields {
class NodeEditorOverlayHost;
}
namespace vorlen::spectrum {
class EditMindmapState;
}

namespace vorlen::workspace {

class NodeActions;
class NodeLockedOverlay;
class PanelEntryView;

class NodeEditorWorkspacePanel : public QWidget {
  Q_OBJECT
 public:
  NodeEditorWorkspacePanel(state::StateContainer& container, std::shared_ptr<NodeActions> actions,
                           QWidget* parent = nullptr);
  ~NodeEditorWorkspacePanel() override;

  // The entry of the selected node, when it shows.
  PanelEntryView* currentEntry() const;
  PanelEntryView* entryFor(const Uuid& nodeId) const;
  const EditorSessionPool& pool() const { return pool_; }
  NodeLockedOverlay* lockedOverlay() const { return locked_; }
  node_fields::NodeEditorOverlayHost* overlayHost() const { return host_; }
  // The spectrum version the open editors belong to and the one waiting for the drafts.
  const std::optional<std::optional<qint64>>& activeVersion() const { return activeVersion_; }
  const std::optional<std::optional<qint64>>& deferredVersion() const { return deferredVersion_; }
  // An event waiting for its node's editor, with the question it names (none for the node itself).
  struct LocateRequest {
    node_fields::IssueLocateEvent event;
    std::optional<int> problemIndex;
  };
  const std::map<Uuid, LocateRequest>& locateRequests() const { return locateRequests_; }

 private:
  void refresh();
  void showPage(QWidget* page);
  void showData(const spectrum::EditMindmapState& state);
  void switchVersion(const std::optional<qint64>& version, bool draftsPending);
  PanelEntryView* makeEntry(const EditorSessionPoolEntry& entry, bool selected);
  // Another editor of the node committed it: the node's editor here, unless it holds work the commit
  // lacks, is built again from the working copy.
  void takeCommit(const node_sessions::NodeEditorCommit& commit);
  void handleLocateTarget(const values::ModerationIssueLocateTarget& target, bool fromPending);
  void onLocateHandled(const Uuid& nodeId, qint64 serial);
  std::optional<values::ModerationIssueLocateTarget> targetOf(const flow::SolutionFlowIssue& issue) const;
  QCoro::Task<void> save(ServerNode node, std::shared_ptr<node_sessions::PendingChildLinks> scope,
                         std::optional<Uuid> parentId);
  std::optional<spectrum::EditMindmapState> lastData() const;

  QPointer<state::StateContainer> container_;
  std::shared_ptr<NodeActions> actions_;
  QStackedLayout* pages_ = nullptr;
  QWidget* prompt_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* missing_ = nullptr;
  QWidget* error_ = nullptr;
  QWidget* content_ = nullptr;
  node_fields::NodeEditorOverlayHost* host_ = nullptr;
  QWidget* layers_ = nullptr;
  QStackedLayout* layerStack_ = nullptr;
  NodeLockedOverlay* locked_ = nullptr;
  EditorSessionPool pool_;
  std::optional<std::optional<qint64>> activeVersion_;
  std::optional<std::optional<qint64>> deferredVersion_;
  std::optional<QString> lastLocateKey_;
  std::map<Uuid, LocateRequest> locateRequests_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorlen::workspace
