#pragma once
// The header above a node editor in the workspace's right pane: the live title (as the author types it
// in the open editor), the help bubble of the visible entry's kind, the node's pending-issue badge and the
// way back to the preview, which asks first when the editor holds changes or the node is pending.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "frame/feature_holders/workspace_holders.h"
#include "frame/state/state.h"
#include "node/sessions/title_delta.h"
#include "spectrum/workspace/node_editor_header_row.h"

namespace vorlen::shell {
class HelpPopoverButton;
}

namespace vorlen::workspace {

struct NodeEditorHeaderInputs {
  qint64 spectrumId = 0;
  node_sessions::NodeEmbedContext context;
  feature_holders::WorkspaceSelection selection;
  NodeContextResolver contextResolver;
  // The open session's title; a notifier gone (session replaced or removed) shows the stored title.
  std::weak_ptr<node_sessions::TitleDelta> titleNotifier;
  QWidget* badge = nullptr;
  // The editor body's key in the node's dirty state; empty reads the node's state over all its bodies.
  QString editorScopeId;
  // True only for the entry of the selected node, so only the visible editor carries a bubble.
  bool isLecture = false;
  bool isQuestion = false;
  bool isGuide = false;
};

// The warning before leaving the editor of a node of that kind.
QString nodeEditorLeaveWarning(std::optional<ServerNodeKind> kind);

class NodeEditorHeader : public QWidget {
  Q_OBJECT
 public:
  NodeEditorHeader(state::StateContainer& container, NodeEditorHeaderInputs inputs,
                   QWidget* parent = nullptr);

  NodeEditorHeaderRow* row() const { return row_; }
  NodeTitleItem* titleItem() const { return title_; }
  shell::HelpPopoverButton* help() const { return help_; }
  // Whether the title follows the session's notifier.
  bool titleIsLive() const { return live_; }
  QString leaveWarning() const;

  QCoro::Task<void> returnToPreview();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ServerNode* titleNode() const;
  void showTitle(const QString& titleDelta);
  void showStoredTitle();
  void refreshCapability();

  QPointer<state::StateContainer> container_;
  NodeEditorHeaderInputs inputs_;
  NodeEditorHeaderRow* row_ = nullptr;
  NodeTitleItem* title_ = nullptr;
  shell::HelpPopoverButton* help_ = nullptr;
  bool live_ = false;
};

}  // namespace vorlen::workspace
