#pragma once
// The formatting toolbar of the rich-text editors: history, the size and font pickers, the character
// styles with the text colour and clearing, lists and alignment, then any custom sections a host adds;
// in rows that wrap and sit centred. It follows the controller's selection (active states, the pickers'
// texts) and formats through it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/toolbar_buttons.h"

namespace vorlen::editor_views {
class FlowLayout;
}

namespace vorlen::toolbar {

class TextColorButton;

struct FormattingToolbarOptions {
  // The pickers' entries for the inline attributes "size" and "font", in their order. The values "0"
  // (size) and "Clear" (font) take the attribute away.
  std::vector<ToolbarChoice> sizeChoices;
  std::vector<ToolbarChoice> fontChoices;
  // Less space around the toolbar and between its sections.
  bool dense = false;
  // Runs first on every press of a control.
  std::function<void()> onBeforeAction;
};

// The size and font menus of the node editors.
std::vector<ToolbarChoice> nodeEditorSizeChoices();
std::vector<ToolbarChoice> nodeEditorFontChoices();

class RichFormattingToolbar : public QWidget {
  Q_OBJECT
 public:
  RichFormattingToolbar(richtext::editor::RichTextController* controller, FormattingToolbarOptions options,
                        QWidget* parent = nullptr);

  // Appends a section of the host's own controls after the standard ones (a divider before it).
  void addSection(const std::vector<QWidget*>& controls);

  // A standard button by its name: "undo", "redo", "bold", "italic", "underline", "strike", "clear",
  // "ordered", "bullet", "checklist", "align-left", "align-center", "align-right", "align-justify".
  ToolbarIconButton* button(const QString& name) const;
  ToolbarPicker* sizePicker() const { return sizePicker_; }
  ToolbarPicker* fontPicker() const { return fontPicker_; }
  TextColorButton* colorButton() const { return color_; }

 private:
  void refresh();
  ToolbarIconButton* addButton(const QString& name, ToolbarIcon icon, const char* tooltip,
                               std::function<void()> action);
  void addDivider();
  void run(const std::function<void()>& action);
  void formatSelection(const Json& attributes);
  void toggleInline(const char* key);
  void toggleLine(const char* key, const char* value);
  void choose(const char* key, const QString& value, const char* defaultValue);
  void clearFormat();

  QPointer<richtext::editor::RichTextController> controller_;
  FormattingToolbarOptions options_;
  editor_views::FlowLayout* flow_ = nullptr;
  std::vector<std::pair<QString, ToolbarIconButton*>> buttons_;
  ToolbarPicker* sizePicker_ = nullptr;
  ToolbarPicker* fontPicker_ = nullptr;
  TextColorButton* color_ = nullptr;
};

}  // namespace vorlen::toolbar
