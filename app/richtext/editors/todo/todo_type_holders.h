#pragma once
// The author's to-do types as one shared holder, loaded once and reloaded after every change, with the
// two changes that go through the server.
#include <qcoro/qcorotask.h>
#include <vector>

#include "frame/state/state.h"
#include "richtext/editors/todo/todo_types.h"

namespace vorlen::todo {

struct TodoTypeList {
  // Always starts with the built-in type.
  std::vector<TodoTypeView> types{defaultTodoType()};
  // False when the load failed (or nobody is signed in): the list is then only the built-in type and
  // says nothing about which types exist.
  bool loaded = false;
  bool operator==(const TodoTypeList&) const = default;
};

// Loads on first read and keeps its list until invalidated; a failed load is no failure of the holder
// but a list that is not loaded.
extern const state::FutureHolder<TodoTypeList> todoTypesProvider;

// The list to show: the built-in type alone until the first load has finished, the last list while a
// reload runs.
const std::vector<TodoTypeView>& todoTypesOf(const state::AsyncValue<TodoTypeList>& value);
// todoTypesOf for a holder value that may be absent (a container's peek).
std::vector<TodoTypeView> todoTypeListOf(const state::AsyncValue<TodoTypeList>* value);
// The list that tells which types exist: none while a load runs or after a failed one.
const std::vector<TodoTypeView>* loadedTodoTypesOf(const state::AsyncValue<TodoTypeList>& value);

// Creates the type on the server, reloads the holder and answers the new type. A failure of the call is
// thrown and leaves the holder as it was.
QCoro::Task<TodoTypeView> createTodoTypeAndRefresh(state::StateContainer& container, QString name,
                                                   QString icon, QString color);
// Deletes the type on the server, then reloads the holder. A failure is thrown; nothing reloads.
QCoro::Task<void> deleteTodoTypeAndRefresh(state::StateContainer& container, qint64 typeId);

}  // namespace vorlen::todo
