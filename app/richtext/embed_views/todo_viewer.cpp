#include "richtext/embed_views/todo_viewer.h"

namespace vorlen::richtext {

TodoViewer::TodoViewer() : types_{todo::defaultTodoType()} {}

void TodoViewer::setAuthorId(std::optional<QString> authorId) {
  if (authorId_ == authorId) return;
  authorId_ = std::move(authorId);
  emit changed();
}

void TodoViewer::setTypes(std::vector<todo::TodoTypeView> types) {
  if (types.empty()) types.push_back(todo::defaultTodoType());
  if (types_ == types) return;
  types_ = std::move(types);
  emit changed();
}

TodoViewer& currentTodoViewer() {
  static TodoViewer* viewer = new TodoViewer;
  return *viewer;
}

}  // namespace vorlen::richtext
