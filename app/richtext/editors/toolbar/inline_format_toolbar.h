#pragma once
// The small formatting bar of a single rich-text field (the final answer): bold, italic, underline and
// strike toggles, clearing them, the formula dialog and the symbol picker, in one wrapping row. It keeps
// no state: what it shows follows the controller's selection.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "richtext/editor/rich_text_controller.h"

namespace vorlen::editor_views {
class RichToolbarIconButton;
}

namespace vorlen::toolbar {

struct InlineFormatToolbarSettings {
  richtext::editor::RichTextController* controller = nullptr;
  std::function<void()> onInsertFormula;
  // Runs first on every press of any of its buttons.
  std::function<void()> onBeforeAction;
  std::function<void(bool open)> onSymbolPickerOpenChanged;
};

class InlineFormatToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit InlineFormatToolbar(InlineFormatToolbarSettings settings, QWidget* parent = nullptr);

  // True when the selection's style holds the key, whatever its value.
  bool isActive(const char* attribute) const;
  // Removes the attribute from the selection when active, else sets it to true.
  void toggleAttribute(const char* attribute);
  // Takes bold, italic, underline and strike off the selection; nothing else.
  void clearInlineStyles();
  // Runs the host's hook, then the action.
  void runAction(const std::function<void()>& action);

  // The toggles (bold, italic, underline, strike), the clearing and the formula buttons, in order.
  const std::vector<editor_views::RichToolbarIconButton*>& buttons() const { return buttons_; }
  QWidget* symbolButton() const { return symbol_; }

 private:
  void refresh();

  InlineFormatToolbarSettings settings_;
  QPointer<richtext::editor::RichTextController> controller_;
  std::vector<editor_views::RichToolbarIconButton*> buttons_;
  QWidget* symbol_ = nullptr;
};

}  // namespace vorlen::toolbar
