#pragma once
// The stand-in's to-do types: each author's own types, seeded with two for every author.
#include <QObject>
#include <map>
#include <vector>

#include "records.h"

namespace vorlen::standin {

class Server;

class TodoTypeData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // By author; an author without an entry has the seeded two.
  std::map<Uuid, std::vector<UserTodoType>> byAuthor;
  std::vector<UserTodoType> typesOf(const Uuid& author);
};

void registerTodoTypeEndpoints(Server& server);
TodoTypeData& todoTypeDataOf(Server& server);

}  // namespace vorlen::standin
