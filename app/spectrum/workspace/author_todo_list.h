#pragma once
// "待办事项": every open to-do the author has left in the working copy's texts (lecture and guide
// bodies, question contents, flow steps), newest first, each with the jump to its place.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "frame/state/state.h"
#include "richtext/editors/todo/todo_location.h"
#include "spectrum/document/edit_mindmap_state.h"

namespace vorlen::workspace {

// Open to-dos of the working document, by creation time, newest first; undated ones last.
std::vector<todo::TodoListEntry> collectAuthorTodoItems(const spectrum::EditMindmapState& state);

// What the jump needs of the working copy in the container; the node's edit page opens over `page` (the
// workspace page the list was shown over) while it lives.
todo::TodoJumpWorkspace todoJumpWorkspaceOf(state::StateContainer& container, QPointer<QWidget> page);

// The list over the working copy and the to-do types: a skeleton before the copy is there, "暂无待办事项"
// without items, else one row per item. Rebuilds when either changes.
class AuthorTodoList : public QWidget {
  Q_OBJECT
 public:
  AuthorTodoList(state::StateContainer& container, QPointer<QWidget> page, QWidget* parent = nullptr);

 private:
  void rebuild();

  QPointer<state::StateContainer> container_;
  QPointer<QWidget> page_;
  QWidget* body_ = nullptr;
};

// The dialog "待办事项" over the page.
QCoro::Task<void> showAuthorTodoDialog(QPointer<QWidget> context, state::StateContainer& container);

}  // namespace vorlen::workspace
