#pragma once
// How an editor opened from inside another one (a node shown in a preview, edited in place) reads and
// writes the editing state. The holder's default refuses everything: only node editor pages install the
// host that works on the working copy, and editing from a preview exists only below one.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "node/edit_page/node_editor_body.h"
#include "node/sessions/node_edit_sessions.h"

namespace vorlen::node_edit {

class NodeEditHost {
 public:
  virtual ~NodeEditHost() = default;

  // False for the default host: nothing may be edited through it.
  virtual bool editsWorkingCopy() const = 0;

  // The node a nested editor opens on, the index it was found in and the owner editor's session.
  virtual node_sessions::EditedNodeResolution resolve(state::StateContainer& container,
                                                      const node_sessions::NodeEmbedContext& owner,
                                                      const Uuid& nodeId,
                                                      const node_sessions::PendingChildLinks* ownerScope,
                                                      std::shared_ptr<const spectrum::MindMapIndex> index,
                                                      const std::optional<ServerNode>& ownerNode) = 0;
  // Completes when the editor is gone.
  virtual QCoro::Task<void> openNodeEditor(state::StateContainer& container,
                                           node_sessions::NodeEmbedContext node, QPointer<QWidget> view,
                                           NodeSaveCallback onSave, NodeEditParentRequest parentRequest) = 0;
  // The preview of that context shows the node.
  virtual void reloadPreview(state::StateContainer& container, const node_sessions::NodeEmbedContext& preview,
                             const ServerNode& node) = 0;
  // Why the working copy cannot take the node; none when it can.
  virtual std::optional<QString> refusalToApply(state::StateContainer& container, const ServerNode& node) = 0;
  // The working copy takes the node in place of its stored version, keeping its children.
  virtual void applyNode(state::StateContainer& container, const ServerNode& node) = 0;
  // Children linked in the editor but not saved yet go under the node.
  virtual void applyChildLinks(state::StateContainer& container, const Uuid& parentId,
                               const std::vector<node_sessions::PendingChildLink>& links) = 0;
  // The node's solution flows go into the working copy and the node is recorded as edited.
  virtual void recordFlows(state::StateContainer& container, const std::vector<SolutionFlow>& flows,
                           const Uuid& nodeId) = 0;
};

// Outside node editor pages: every operation fails with "当前页面无法编辑节点".
class RefusingNodeEditHost : public NodeEditHost {
 public:
  bool editsWorkingCopy() const override { return false; }
  node_sessions::EditedNodeResolution resolve(state::StateContainer&, const node_sessions::NodeEmbedContext&,
                                              const Uuid&, const node_sessions::PendingChildLinks*,
                                              std::shared_ptr<const spectrum::MindMapIndex>,
                                              const std::optional<ServerNode>&) override;
  QCoro::Task<void> openNodeEditor(state::StateContainer&, node_sessions::NodeEmbedContext, QPointer<QWidget>,
                                   NodeSaveCallback, NodeEditParentRequest) override;
  void reloadPreview(state::StateContainer&, const node_sessions::NodeEmbedContext&,
                     const ServerNode&) override;
  std::optional<QString> refusalToApply(state::StateContainer&, const ServerNode&) override;
  void applyNode(state::StateContainer&, const ServerNode&) override;
  void applyChildLinks(state::StateContainer&, const Uuid&,
                       const std::vector<node_sessions::PendingChildLink>&) override;
  void recordFlows(state::StateContainer&, const std::vector<SolutionFlow>&, const Uuid&) override;
};

inline constexpr char kNodeEditRefused[] = "当前页面无法编辑节点";

extern const state::Holder<std::shared_ptr<NodeEditHost>> nodeEditHostProvider;

}  // namespace vorlen::node_edit
