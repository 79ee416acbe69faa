#pragma once
// The stand-in's to-do types: each author's own types in creation order, which tests change in place
// (find them with todoTypeDataOf), and a switch per method that makes it fail.
#include <QObject>
#include <QSet>
#include <map>
#include <vector>

#include "records.h"
#include "runtime/json.h"

namespace vorlen::standin {

class Server;

class TodoTypeData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // By author id.
  std::map<Uuid, std::vector<UserTodoType>> types;
  // Methods ("getTodoTypes", "createTodoType", "deleteTodoType") that answer 500 with a ServerException.
  QSet<QString> failing;

  // The next id a created type gets.
  qint64 nextId = 1;

  // Reads the seed's "todoTypes": {"authUserId" or "phone", "name", "icon", "color", optional "id"}; a
  // phone must belong to an author seeded before. Throws FormatError or TypeError.
  void seed(Server& server, const Json& seed);
};

// The author behind a caller: a phone user's author id, else the auth user itself when it has the
// author scope; none for a caller without an author role.
std::optional<Uuid> authorOfCaller(Server& server, const Uuid& authUserId);

void registerTodoTypeEndpoints(Server& server);
TodoTypeData& todoTypeDataOf(Server& server);

}  // namespace vorlen::standin
