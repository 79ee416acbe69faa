#pragma once
// "引入子节点": the node's child node panel over the editor that asked, to put a child node into the
// text at the caret and to keep the list of children up to date. While it is open the calling editor
// keeps the keyboard scope and the floating toolbar: it is activated first, the toolbar is requested
// under its scope, and the token is released when the dialog closes, also when showing it fails.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "frame/views/active_scope.h"
#include "node/fields/child_node_section.h"

namespace vorlen::node_fields {

class NodeEditorOverlayHostState;

struct IntroduceChildDialogArgs {
  std::shared_ptr<richtext::editor::RichTextController> controller;
  node_sessions::NodeEditorOwner embedContext;
  // Called once after the dialog closed, also when it failed.
  std::function<void()> onClosed;
  QPointer<QWidget> context;
  views::AppFocusScope scope = views::AppFocusScope::contentEditor;
  std::shared_ptr<const spectrum::MindMapIndex> index;
  std::function<void()> activate;
  QPointer<NodeEditorOverlayHostState> overlayHost;
  // The node as the session holds it, else the node of the editor's content.
  std::function<ServerNode()> node;
  std::function<QString()> title;
  std::function<std::shared_ptr<node_sessions::PendingChildLinks>()> draftScope;
  QString editorScopeId;
  // Called right before the dialog opens.
  std::function<void()> onOpened;
};

inline constexpr char kIntroduceChildDialogName[] = "introduceChildDialog";

// Completes once the dialog has closed; a failure to show it reaches the caller after the clean-up.
QCoro::Task<void> showIntroduceChildDialog(state::StateContainer& container, IntroduceChildDialogArgs args);

}  // namespace vorlen::node_fields
