#include "node/editor/todo_tap_builders.h"

#include "embed_forms.h"
#include "richtext/builders/keyed_embed_builders.h"
#include "richtext/editors/todo/todo_item_dialog.h"

namespace vorlen::node_editor {

richtext::editor::EmbedBuilders withTodoEditing(richtext::editor::EmbedBuilders builders) {
  for (auto& builder : builders) {
    if (builder->key() == QLatin1String(richtext::embed_key::kAuthorTodo))
      builder = richtext::builders::authorTodoEmbedBuilder(todo::editTodoOnTap());
  }
  return builders;
}

}  // namespace vorlen::node_editor
