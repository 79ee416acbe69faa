#pragma once
// The jump from a row of the workspace's to-do list to its to-do: the caret target for the node editors,
// then the node in the right pane (wide window) or in an editor sheet (narrow window).
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>
#include <optional>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"
#include "todo_embed.h"

namespace vorlen::todo {

// Where a to-do of the list lies.
enum class TodoSourceKind { sectionBody, problemContent, flowDerivation, flowOutput, flowNarrative };

// One row of the to-do list.
struct TodoListEntry {
  ServerNode node;
  richtext::TodoEmbedOccurrence occurrence;
  TodoSourceKind source = TodoSourceKind::sectionBody;
  QString label;
  // For question content and the flows of a question.
  std::optional<int> problemIndex;
  std::optional<Uuid> problemContentId;
};

// What the jump needs of the workspace around the list and of its working copy; the workspace that
// shows the list hands it over.
struct TodoJumpWorkspace {
  // The working copy's spectrum id; none before it has one.
  std::optional<qint64> spectrumId;
  // The first parent the working copy's index lists for a node; none for a root.
  std::function<std::optional<Uuid>(const Uuid& nodeId)> firstParentOf;
  // The node is in the working copy and not in the recycle bin.
  std::function<bool(const Uuid& nodeId)> isNodeLive;
  // Commits a node edited in a sheet with the sheet's question drafts and pending flows.
  std::function<QCoro::Task<void>(ServerNode node, std::vector<node_sessions::PendingChildLink> drafts,
                                  std::vector<SolutionFlow> flows)>
      commitNodeEdit;
  // Called by the sheet with the edited node and its draft scope.
  using SheetSave = std::function<QCoro::Task<void>(ServerNode node, node_sessions::PendingChildLinks scope)>;
  // Shows the node's editor as a sheet over the context; completes when the sheet closes.
  std::function<QCoro::Task<void>(QWidget* context, node_sessions::NodeEmbedContext nodeContext,
                                  SheetSave save)>
      showWorkspaceSheet;
};

// The row's action. The list is closed first; on a narrow window without a spectrum id yet the jump fails
// with "题谱尚未加载完成" (the caller reports it).
QCoro::Task<void> openTodoLocation(QWidget* rowContext, state::StateContainer& container, TodoListEntry entry,
                                   TodoJumpWorkspace workspace);

// "无法保存该节点" with the reason, over the context's window.
void showNodeNotSavableToast(QWidget* context);

}  // namespace vorlen::todo
