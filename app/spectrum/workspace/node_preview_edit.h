#pragma once
// "编辑" on a node's read-only preview: opens the node's editor at the question the preview shows; a save
// commits the node while the document still holds it, and the preview then shows the saved node.
#include <qcoro/qcorotask.h>
#include <QPointer>

#include "frame/state/state.h"
#include "frame/views/kit_button.h"
#include "node/sessions/node_embed_context.h"

namespace vorlen::workspace {

class NodePreviewEditButton : public views::KitButton {
  Q_OBJECT
 public:
  NodePreviewEditButton(state::StateContainer& container, node_sessions::NodeEmbedContext context,
                        QWidget* parent = nullptr);

  // Completes when the editor page is gone.
  QCoro::Task<void> edit();

 private:
  QPointer<state::StateContainer> container_;
  node_sessions::NodeEmbedContext context_;
};

// The node's preview over the view; with the edit button when `editable`.
void showWorkingCopyNodePreview(state::StateContainer& container, QWidget* context, const ServerNode& node,
                                bool editable);

}  // namespace vorlen::workspace
