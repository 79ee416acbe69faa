#include "stand_in_todo_types.h"

#include "stand_in_server.h"

namespace vorlen::standin {

std::vector<UserTodoType> TodoTypeData::typesOf(const Uuid& author) {
  const auto found = byAuthor.find(author);
  if (found != byAuthor.end()) return found->second;
  const Timestamp created = Timestamp::now();
  std::vector<UserTodoType> seeded{
      {.id = 101,
       .authorId = author,
       .name = QStringLiteral("复核"),
       .icon = QStringLiteral("bug"),
       .color = QStringLiteral("#F43F5E"),
       .createdAt = created,
       .updatedAt = created},
      {.id = 102,
       .authorId = author,
       .name = QStringLiteral("想法"),
       .icon = QStringLiteral("idea"),
       .color = QStringLiteral("#F59E0B"),
       .createdAt = created,
       .updatedAt = created},
  };
  byAuthor.emplace(author, seeded);
  return seeded;
}

void registerTodoTypeEndpoints(Server& server) {
  auto* data = new TodoTypeData(&server);
  data->setObjectName(QStringLiteral("todoTypeData"));
  // Signed-in callers only, each reading their own types.
  server.on(QStringLiteral("todoType"), QStringLiteral("getTodoTypes"), [data](const Call& call) {
    Json list = Json::array();
    for (const UserTodoType& type : data->typesOf(*call.authUserId)) list.push_back(type.toJson());
    return list;
  });
}

TodoTypeData& todoTypeDataOf(Server& server) {
  return *server.findChild<TodoTypeData*>(QStringLiteral("todoTypeData"));
}

}  // namespace vorlen::standin
