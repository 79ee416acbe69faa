#pragma once
// Editing a node shown in a read-only preview on top of the editor that referenced it: the preview's
// "编辑节点" button opens the node's editor as a nested edit (its draft scope chained to the owner's), and
// its confirm writes the node back, first into the preview beneath, then into the working copy, then
// its checked solution flows. Everything goes through the node edit host of the owner's container, so
// the button exists only below a node editor page.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "frame/state/state.h"
#include "frame/views/icon_button.h"
#include "node/edit_page/node_edit_host.h"

namespace vorlen::node_edit {

using node_sessions::NodeReferenceOwner;

struct EditNodeButtonInputs {
  NodeReferenceOwner owner;
  node_sessions::NodeEmbedContext previewContext;
  Uuid nodeId;
  // The node as the preview shows it: edited when the host cannot find the node.
  ServerNode node;
  // Turns the resolved node into the nested editor's context; by default the owner's context with it.
  std::function<node_sessions::NodeEmbedContext(const node_sessions::EditedNodeResolution&)> contextOverride;
};

class EditNodeButton : public views::IconButton {
  Q_OBJECT
 public:
  EditNodeButton(state::StateContainer& container, EditNodeButtonInputs inputs, QWidget* parent = nullptr);

  // Resolves the node anew and opens its nested editor; completes when that editor is gone.
  QCoro::Task<void> edit();

 private:
  node_sessions::NodeEmbedContext contextFor(const node_sessions::EditedNodeResolution& resolution) const;

  QPointer<state::StateContainer> container_;
  EditNodeButtonInputs inputs_;
};

// Null where the owner's context is read-only or no node editor page installed the working-copy host.
EditNodeButton* createEditNodeButton(state::StateContainer& container, EditNodeButtonInputs inputs,
                                     QWidget* parent = nullptr);

// What the nested editor's confirm runs. Flows that fail their save check fail it (the editor stays
// open with its drafts), as does a node the working copy cannot take; otherwise the preview shows the
// node, the working copy takes it, its linked children and its checked flows.
NodeSaveCallback nestedNodeSaveCallback(QPointer<state::StateContainer> container,
                                        std::shared_ptr<NodeEditHost> host,
                                        node_sessions::NodeEmbedContext previewContext);

// Opens the read-only preview of a node that the owner references, with the "编辑节点" button where
// the owner may edit it. Completes once the preview is shown.
QCoro::Task<void> openReferencedNodePreview(state::StateContainer& container, QPointer<QWidget> view,
                                            NodeReferenceOwner owner, ServerNode node);

}  // namespace vorlen::node_edit
