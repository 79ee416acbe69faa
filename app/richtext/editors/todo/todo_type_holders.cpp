#include "todo_type_holders.h"

#include <QPointer>

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"

namespace vorlen::todo {

using state::Ref;

namespace {

const std::vector<TodoTypeView>& builtInOnly() {
  static const std::vector<TodoTypeView> list{defaultTodoType()};
  return list;
}

}  // namespace

const state::FutureHolder<TodoTypeList> todoTypesProvider(
    QStringLiteral("todoTypesProvider"),
    [](Ref ref) -> QCoro::Task<TodoTypeList> {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      TodoTypeList list;
      if (!access.client || !access.signedIn()) co_return list;
      try {
        auto loading = access.client->endpoints().todoType.getTodoTypes();
        const std::vector<UserTodoType> records = co_await std::move(loading);
        list.types = todoTypeListFrom(records);
        list.loaded = true;
      } catch (...) {
        // No message: the built-in type is always there to choose.
      }
      co_return list;
    },
    state::Life::keepAlive);

const std::vector<TodoTypeView>& todoTypesOf(const state::AsyncValue<TodoTypeList>& value) {
  const TodoTypeList* list = value.valueOrNull();
  return list ? list->types : builtInOnly();
}

std::vector<TodoTypeView> todoTypeListOf(const state::AsyncValue<TodoTypeList>* value) {
  return value ? todoTypesOf(*value) : builtInOnly();
}

const std::vector<TodoTypeView>* loadedTodoTypesOf(const state::AsyncValue<TodoTypeList>& value) {
  const TodoTypeList* list = value.valueOrNull();
  if (value.isLoading() || !list || !list->loaded) return nullptr;
  return &list->types;
}

QCoro::Task<TodoTypeView> createTodoTypeAndRefresh(state::StateContainer& container, QString name,
                                                   QString icon, QString color) {
  QPointer<state::StateContainer> guard(&container);
  ApiClient& client = container.read(app_state::serverAccessProvider).requireClient();
  auto creating = client.endpoints().todoType.createTodoType(name, icon, color);
  const UserTodoType created = co_await std::move(creating);
  if (guard) guard->invalidate(todoTypesProvider);
  co_return TodoTypeView::fromUserTodoType(created);
}

QCoro::Task<void> deleteTodoTypeAndRefresh(state::StateContainer& container, qint64 typeId) {
  QPointer<state::StateContainer> guard(&container);
  ApiClient& client = container.read(app_state::serverAccessProvider).requireClient();
  auto deleting = client.endpoints().todoType.deleteTodoType(typeId);
  co_await std::move(deleting);
  if (guard) guard->invalidate(todoTypesProvider);
}

}  // namespace vorlen::todo
