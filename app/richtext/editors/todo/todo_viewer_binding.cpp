#include "richtext/editors/todo/todo_viewer_binding.h"

#include "frame/app_state/app_sources.h"
#include "richtext/editors/todo/todo_type_holders.h"
#include "richtext/embed_views/todo_viewer.h"

namespace vorlen::todo {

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
