#include "stand_in_todo_types.h"

#include "runtime/value_io.h"
#include "stand_in_server.h"
#include "stand_in_sms.h"

namespace vorlen::standin {

namespace {

Failure serverException(int status, const QString& message, ErrorType type) {
  return Failure::record(status, ServerException{.message = message, .errorType = type});
}

QString textArg(const Call& call, const char* name) {
  const auto it = call.args.find(name);
  if (it == call.args.end() || !it->is_string()) {
    throw serverException(400, QStringLiteral("%1 must be a text").arg(QLatin1String(name)),
                          ErrorType::InvalidOperationError);
  }
  return readString(*it);
}

// Refuses callers without an author role, and any call of a method switched to fail.
Uuid authorFor(Server& server, const TodoTypeData& data, const Call& call) {
  // Tested before the role, so a method switched to fail answers 500 to non-authors as well.
  if (data.failing.contains(call.method)) {
    throw serverException(500, QStringLiteral("To-do types are unavailable"), ErrorType::UnknownError);
  }
  // Needs a call whose authUserId is set.
  const std::optional<Uuid> author = authorOfCaller(server, *call.authUserId);
  if (!author) {
    throw serverException(403, QStringLiteral("Only authors keep to-do types"),
                          ErrorType::InsufficientRoleError);
  }
  return *author;
}

}  // namespace

// Looks first for an author id on the phone user of this account. Without one, an account holding
// the "author" scope is its own author, under its auth user id; otherwise there is no author.
std::optional<Uuid> authorOfCaller(Server& server, const Uuid& authUserId) {
  if (const auto* phoneUser = server.sms().userOfAuthUser(authUserId)) {
    if (phoneUser->authorId) return phoneUser->authorId;
  }
  if (server.auth().hasScope(authUserId, QStringLiteral("author"))) return authUserId;
  return std::nullopt;
}

void TodoTypeData::seed(Server& server, const Json& seed) {
  const auto items = seed.find("todoTypes");
  if (items == seed.end()) return;
  for (const Json& item : *items) {
    std::optional<Uuid> author;
    if (const auto phone = item.find("phone"); phone != item.end()) {
      // A phone entry must lead to an author, or seeding stops with an error. The "authUserId"
      // entry below is more lenient and falls back to the account's own id.
      const auto* user = server.sms().userOfPhone(readString(*phone));
      if (!user || !user->authorId)
        throw FormatError(QStringLiteral("A to-do type's phone user is no author"));
      author = user->authorId;
    } else {
      const Uuid account = readUuid(item.at("authUserId"));
      author = authorOfCaller(server, account).value_or(account);
    }
    const auto id = item.find("id");
    const qint64 typeId = id == item.end() ? nextId : readInt(*id);
    // Keeps the counter above each id given out: after an explicit 7 it stands at 8, and a later
    // explicit 3 leaves it there.
    nextId = std::max(nextId, typeId + 1);
    const Timestamp now = Timestamp::now().toUtc();
    types[*author].push_back(UserTodoType{.id = typeId,
                                          .authorId = *author,
                                          .name = readString(item.at("name")),
                                          .icon = readString(item.at("icon")),
                                          .color = readString(item.at("color")),
                                          .createdAt = now,
                                          .updatedAt = now});
  }
}

TodoTypeData& todoTypeDataOf(Server& server) {
  // Finds the data among the server's children, so registerTodoTypeEndpoints must have run before.
  return *server.findChild<TodoTypeData*>();
}

void registerTodoTypeEndpoints(Server& server) {
  // The server is the parent and owns the data, which lets the handlers keep the bare pointer.
  auto* data = new TodoTypeData(&server);

  server.on(QStringLiteral("todoType"), QStringLiteral("getTodoTypes"), [&server, data](const Call& call) {
    const Uuid author = authorFor(server, *data, call);
    Json array = Json::array();
    for (const UserTodoType& type : data->types[author]) array.push_back(type.toJson());
    return array;
  });

  server.on(QStringLiteral("todoType"), QStringLiteral("createTodoType"), [&server, data](const Call& call) {
    const Uuid author = authorFor(server, *data, call);
    const QString name = textArg(call, "name");
    // Trimming serves only this test; the name is stored with its outer spaces.
    if (name.trimmed().isEmpty()) {
      throw serverException(400, QStringLiteral("A to-do type needs a name"),
                            ErrorType::InvalidOperationError);
    }
    const Timestamp now = Timestamp::now().toUtc();
    // The fields are evaluated in order, so a call refused over its icon or color has already used
    // up an id; ids may have gaps but do not repeat.
    UserTodoType type{.id = data->nextId++,
                      .authorId = author,
                      .name = name,
                      .icon = textArg(call, "icon"),
                      .color = textArg(call, "color"),
                      .createdAt = now,
                      .updatedAt = now};
    data->types[author].push_back(type);
    return type.toJson();
  });

  // Only the author's own types can go; another author's id is as unknown as one never given.
  server.on(QStringLiteral("todoType"), QStringLiteral("deleteTodoType"), [&server, data](const Call& call) {
    const Uuid author = authorFor(server, *data, call);
    const auto it = call.args.find("id");
    // A number in text form or with a fraction part is refused, not converted.
    if (it == call.args.end() || !it->is_number_integer()) {
      throw serverException(400, QStringLiteral("id must be an integer"), ErrorType::InvalidOperationError);
    }
    const qint64 id = it->get<qint64>();
    auto& own = data->types[author];
    const auto found =
        std::find_if(own.begin(), own.end(), [id](const UserTodoType& t) { return t.id == id; });
    if (found == own.end()) {
      throw serverException(404, QStringLiteral("To-do type %1 not found").arg(id), ErrorType::NotFoundError);
    }
    own.erase(found);
    return Json(true);
  });
}

}  // namespace vorlen::standin
