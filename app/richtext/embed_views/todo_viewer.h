#pragma once
// Whose to-dos the views show and in which types: the signed-in user's author id and the author's to-do
// types, one value for the process that the running app keeps up to date from its state and tests set.
#include <QObject>
#include <optional>
#include <vector>

#include "richtext/editors/todo/todo_types.h"

namespace vorlen::richtext {

class TodoViewer : public QObject {
  Q_OBJECT
 public:
  // Nobody signed in (no to-do is shown) and the built-in type only.
  TodoViewer();

  const std::optional<QString>& authorId() const { return authorId_; }
  const std::vector<todo::TodoTypeView>& types() const { return types_; }
  void setAuthorId(std::optional<QString> authorId);
  // An empty list stands for the built-in type only.
  void setTypes(std::vector<todo::TodoTypeView> types);

 signals:
  void changed();

 private:
  std::optional<QString> authorId_;
  std::vector<todo::TodoTypeView> types_;
};

TodoViewer& currentTodoViewer();

}  // namespace vorlen::richtext
