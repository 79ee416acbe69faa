#pragma once
// What the node editors' rich fields do alike: the to-do and formula dialogs at the caret, and the
// toolbar binding a field registers with the overlay host.
#include <QString>
#include <functional>

#include "node/fields/overlay_host_state.h"
#include "richtext/editor/rich_text_controller.h"

class QWidget;

namespace vorlen::node_fields {

// The to-do dialog at the field's caret over `context`; nothing for a read-only field. Failures are
// reported under `label`.
void openTodoDialogAt(QWidget* context, richtext::editor::RichTextController* controller,
                      const QString& label);

// The formula chord of a field: edits the formula at the caret, else inserts one; nothing for a
// read-only field.
void openFormulaDialogAt(QWidget* context, richtext::editor::RichTextController* controller,
                         const QString& label);

// The insert actions a field offers; absent ones are not offered.
struct FieldInsertActions {
  std::function<void(richtext::editor::RichTextController*)> onInsertImage;
  std::function<void(richtext::editor::RichTextController*)> onInsertVideo;
  std::function<void()> onImportDocx;
  std::function<void()> onIntroduceChildNodes;
};

// The field's binding for the floating toolbar: image and video go to the controller while it lives.
ToolbarBinding fieldToolbarBinding(richtext::editor::RichTextController* controller, const QString& editorKey,
                                   const FieldInsertActions& actions);

}  // namespace vorlen::node_fields
