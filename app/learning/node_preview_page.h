#pragma once
// The read-only preview of a node, pushed over the page that asked for it: a header with the back
// button, "预览节点" and the caller's actions, and below it the node's content as text.
#include <QList>
#include <QWidget>
#include <functional>

#include "node/sessions/node_embed_context.h"

class QScrollArea;

namespace vorlen::learning {

// The caller's extra header views, made when the page is built.
using HeaderActionsBuilder = std::function<QList<QWidget*>()>;

// The node's title and, by kind, its questions or its text, read-only (rich text shown as its plain
// text until the editor component can show it read-only).
class NodeContentPreview : public QWidget {
  Q_OBJECT
 public:
  explicit NodeContentPreview(const node_sessions::NodeEmbedContext& context, QWidget* parent = nullptr);
};

class NodePreviewPage : public QWidget {
  Q_OBJECT
 public:
  NodePreviewPage(node_sessions::NodeEmbedContext context, HeaderActionsBuilder actions = {},
                  QWidget* parent = nullptr);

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
  QScrollArea* scroll_ = nullptr;
};

}  // namespace vorlen::learning
