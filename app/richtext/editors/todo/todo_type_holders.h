#pragma once
// The author's to-do types as a holder (the built-in type first; only it while loading or after a
// failure), and the binding that keeps the to-do views' viewer on the signed-in author and these types.
#include <QObject>
#include <vector>

#include "frame/state/state.h"
#include "richtext/editors/todo/todo_types.h"

namespace vorlen::todo {

// Loaded with todoType.getTodoTypes; the built-in type alone when nobody is signed in.
extern const state::FutureHolder<std::vector<TodoTypeView>> todoTypesProvider;

// The list the views use now: the loaded one, or the built-in type alone.
std::vector<TodoTypeView> todoTypeListOf(const state::AsyncValue<std::vector<TodoTypeView>>* value);

// Follows the container's signed-in user and to-do types into the process's to-do viewer while `owner`
// lives.
void bindTodoViewer(state::StateContainer& container, QObject* owner);

}  // namespace vorlen::todo
