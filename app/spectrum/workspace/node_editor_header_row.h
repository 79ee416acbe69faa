#pragma once
// The header row of a node editor in the workspace's right pane: the node's title item, the help bubble of
// its kind, the pending-issue badge and the "返回预览" button; and the title item itself, which opens the
// node read-only as its editor holds it.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/node_embed_context.h"
#include "runtime/uuid.h"

namespace vorlen::editor_views {
class DeltaTextButton;
}
class QAbstractButton;

namespace vorlen::workspace {

class NodeEditorTopBar;

// The node context of the editor's live fields; none (or a failure) leaves the item's own context.
using NodeContextResolver = std::function<std::optional<node_sessions::NodeEmbedContext>()>;

class NodeTitleItem : public QWidget {
  Q_OBJECT
 public:
  NodeTitleItem(node_sessions::NodeEmbedContext context, NodeContextResolver resolver = {},
                QWidget* parent = nullptr);
  void setContext(node_sessions::NodeEmbedContext context);
  const node_sessions::NodeEmbedContext& context() const { return context_; }
  editor_views::DeltaTextButton* button() const { return button_; }
  // The context the preview opens with.
  node_sessions::NodeEmbedContext previewContext() const;
  QCoro::Task<void> openTitlePreview();

 private:
  void rebuild();
  node_sessions::NodeEmbedContext context_;
  NodeContextResolver resolver_;
  editor_views::DeltaTextButton* button_ = nullptr;
};

struct NodeEditorHeaderRowInputs {
  // The row is the workspace's node editor top bar, whose local marks live in this container.
  state::StateContainer* container = nullptr;
  // True in the editable mode, false in errata.
  bool editable = true;
  // The device-local marks of the route's spectrum (never in errata).
  bool showLocalMarks = false;
  qint64 spectrumId = 0;
  Uuid nodeId;
  std::function<QCoro::Task<void>()> returnToPreview;
  QWidget* title = nullptr;
  QWidget* help = nullptr;
  QWidget* badge = nullptr;
};

class NodeEditorHeaderRow : public QWidget {
  Q_OBJECT
 public:
  explicit NodeEditorHeaderRow(NodeEditorHeaderRowInputs inputs, QWidget* parent = nullptr);
  QAbstractButton* returnButton() const;
  NodeEditorTopBar* topBar() const { return bar_; }
  bool editable() const { return inputs_.editable; }
  void setEditable(bool editable) { inputs_.editable = editable; }

 private:
  NodeEditorHeaderRowInputs inputs_;
  NodeEditorTopBar* bar_ = nullptr;
};

}  // namespace vorlen::workspace
