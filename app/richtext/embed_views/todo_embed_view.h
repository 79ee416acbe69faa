#pragma once
// Author to-dos as coloured chips, shown to their author only: open ones in their type's colour with the
// type's name, resolved ones muted and struck through. A tap on an editable one opens its dialog.
#include <functional>

#include "richtext/editor/embed_builder.h"
#include "richtext/embed_views/todo_viewer.h"

namespace vorlen::richtext {

using TodoEmbedTap = std::function<void(QWidget* context, editor::RichTextController* controller,
                                        const editor::EmbedContext& embed)>;

class AuthorTodoEmbedBuilder : public editor::EmbedBuilder {
 public:
  explicit AuthorTodoEmbedBuilder(TodoEmbedTap onTap = {}, TodoViewer* viewer = nullptr);
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  // Empty wherever the chip is an empty box, so a copy does not carry another author's to-dos.
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  TodoEmbedTap onTap_;
  TodoViewer* viewer_;
};

editor::EmbedBuilderPtr makeAuthorTodoEmbedBuilder(TodoEmbedTap onTap = {}, TodoViewer* viewer = nullptr);

}  // namespace vorlen::richtext
