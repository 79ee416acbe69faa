#pragma once
// The confirm button "确定" of a node editor: the checks, the flush of the editor's flow drafts, the
// rebuild of the node, the opener's save callback and the new baseline; or, for an unchanged editor on
// the page, leaving after the upload guard. Failures are logged and shown as "保存失败".
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "frame/state/state.h"
#include "node/fields/node_field_helpers.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_embed_context.h"
#include "node/sessions/node_save_payload.h"
#include "node/sessions/node_session_editors.h"
#include "spectrum/document/node_types.h"

namespace vorlen::node_edit {

// Receives the node rebuilt from the editors and the editor's draft scope.
using NodeSaveCallback =
    std::function<QCoro::Task<void>(ServerNode, std::shared_ptr<node_sessions::PendingChildLinks>)>;

struct NodeSaveFlowInputs {
  // The editor's view: the flow counts it as mounted while it lives.
  QPointer<QWidget> view;
  QPointer<state::StateContainer> outer;
  node_sessions::NodeEditorOwner context;
  bool isQuestionNode = false;
  std::shared_ptr<node_sessions::PendingChildLinks> scope;
  std::function<node_sessions::NodeSessionEditors()> editors;
  std::function<node_sessions::NodeSaveRequest()> payload;
  node_sessions::NodeEditorConfirmPressSemantics press = node_sessions::NodeEditorConfirmPressSemantics::none;
  bool closeAfterConfirm = true;
  NodeSaveCallback onSave;
  // The save callback took the node.
  std::function<void()> onCommitted;
  std::function<void(bool)> setBusy;
  // The payload built together with the saved node becomes the baseline.
  std::function<void(node_sessions::NodeSaveRequest)> captureBaseline;
  std::function<QCoro::Task<void>()> flushFlowDrafts;
  // The node's direct children, pending ones included.
  std::function<spectrum::IdSet()> childIds;
  std::function<void()> close;
};

QCoro::Task<void> confirmNodeEditorSave(NodeSaveFlowInputs inputs);

// Waits for the bridge's queued writes, then, against the editor's current content, keeps the scope's
// question flows that still belong to one of the node's questions (re-keyed through the id map, one per
// question); other flows stay as they are.
QCoro::Task<void> flushEditorFlowDrafts(QPointer<state::StateContainer> outer,
                                        node_sessions::NodeEditorOwner context,
                                        std::shared_ptr<node_sessions::PendingChildLinks> scope,
                                        node_sessions::NodeContentState builtWith);

// True when the scope's flows may be saved (asking about warnings); the normalised flows are stored.
QCoro::Task<bool> checkFlowsBeforeClose(QPointer<QWidget> view, const ServerNode& node,
                                        std::shared_ptr<node_sessions::PendingChildLinks> scope,
                                        spectrum::IdSet childIds);

using node_fields::scrubbedErrorText;
// The toast's description: at most the given number of lines, the last one ending in "…" when cut.
QString cutToLines(const QString& text, int lines);

}  // namespace vorlen::node_edit
