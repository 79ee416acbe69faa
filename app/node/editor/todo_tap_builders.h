#pragma once
// The question fields' embed builders with to-dos that open their item dialog on a tap.
#include "richtext/editor/embed_builder.h"

namespace vorlen::node_editor {

// The builders with the to-do builder, where there is one, replaced by one whose tap edits the item.
richtext::editor::EmbedBuilders withTodoEditing(richtext::editor::EmbedBuilders builders);

}  // namespace vorlen::node_editor
