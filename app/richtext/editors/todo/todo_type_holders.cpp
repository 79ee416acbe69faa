#include "richtext/editors/todo/todo_type_holders.h"

#include "client/endpoints.h"
#include "frame/app_state/app_sources.h"
#include "richtext/embed_views/todo_viewer.h"

namespace vorlen::todo {

const state::FutureHolder<std::vector<TodoTypeView>> todoTypesProvider(
    QStringLiteral("todoTypesProvider"), [](state::Ref ref) -> QCoro::Task<std::vector<TodoTypeView>> {
      const app_state::ServerAccess access = ref.read(app_state::serverAccessProvider);
      if (!access.signedIn()) co_return std::vector<TodoTypeView>{defaultTodoType()};
      const std::vector<UserTodoType> records =
          co_await access.requireClient().endpoints().todoType.getTodoTypes();
      co_return todoTypeListFrom(records);
    });

std::vector<TodoTypeView> todoTypeListOf(const state::AsyncValue<std::vector<TodoTypeView>>* value) {
  if (value && value->hasValue() && !value->hasError()) return *value->valueOrNull();
  return {defaultTodoType()};
}

void bindTodoViewer(state::StateContainer& container, QObject* owner) {
  state::StateContainer* c = &container;
  const auto apply = [c] {
    richtext::TodoViewer& viewer = richtext::currentTodoViewer();
    const auto* user = c->peek(app_state::userRecordSourceProvider);
    std::optional<QString> authorId;
    if (user && user->hasValue() && *user->valueOrNull()) {
      const User& signedIn = **user->valueOrNull();
      if (signedIn.authorId) authorId = signedIn.authorId->text();
    }
    viewer.setAuthorId(authorId);
    viewer.setTypes(todoTypeListOf(c->peek(todoTypesProvider)));
  };
  for (auto* subscription :
       {c->watch(app_state::userRecordSourceProvider, owner), c->watch(todoTypesProvider, owner)}) {
    QObject::connect(subscription, &state::Subscription::changed, owner, apply);
  }
  apply();
}

}  // namespace vorlen::todo
