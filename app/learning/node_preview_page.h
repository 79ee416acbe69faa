#pragma once
// The read-only preview of a node, pushed over the page that asked for it: a header with the back
// button, "预览节点" and the caller's actions, and below it the node's content as text.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "frame/state/state.h"
#include "node/previews/node_content_preview.h"
#include "node/sessions/node_embed_context.h"

class QScrollArea;

namespace vorlen::learning {

// The caller's extra header views, made when the page is built.
using HeaderActionsBuilder = std::function<QList<QWidget*>()>;

using node_previews::NodeContentPreview;

class NodePreviewPage : public QWidget {
  Q_OBJECT
 public:
  // The preview reads the container's holders; without one it keeps its own.
  NodePreviewPage(node_sessions::NodeEmbedContext context, HeaderActionsBuilder actions = {},
                  state::StateContainer* container = nullptr, QWidget* parent = nullptr);

  const node_sessions::NodeEmbedContext& context() const { return context_; }
  // The node shown now (a saved edit replaces it) and the question the reader is at.
  const std::optional<ServerNode>& shownNode() const { return shown_; }
  int selectedProblemIndex() const;
  // Shows another version of the node in place.
  void showNode(ServerNode node);

  // The preview page a view is on, or null.
  static NodePreviewPage* of(const QWidget* widget);

 private:
  void rebuildBody();

  node_sessions::NodeEmbedContext context_;
  std::optional<ServerNode> shown_;
  // Null: each body keeps a container of its own.
  QPointer<state::StateContainer> container_;
  QScrollArea* scroll_ = nullptr;
};

}  // namespace vorlen::learning
