#pragma once
// Where the rich toolbars get the formula dialog and the symbol picker button from. Those live in the
// formula editors' module; its wiring registers them here once, and until it does the toolbars show the
// two actions disabled.
#include <QString>
#include <QWidget>
#include <functional>

namespace vorlen::richtext::editor {
class RichTextController;
}

namespace vorlen::toolbar {

// What the symbol picker button of a toolbar is built with.
struct SymbolButtonSettings {
  QString label;
  QString tooltip;
  // Icon only (the tooltip names it), else an outlined button with the icon and the label.
  bool compact = true;
  std::function<void()> onBeforeAction;
  std::function<void()> onDismissed;
  std::function<void(bool open)> onOpenChanged;
};

struct FormulaAndSymbolInputs {
  // Opens the formula dialog on the controller: for the formula at the caret when there is one, else for
  // a new formula that replaces the selection.
  std::function<void(QWidget* context, richtext::editor::RichTextController* controller)> openFormulaDialog;
  std::function<QWidget*(richtext::editor::RichTextController* controller,
                         const SymbolButtonSettings& settings, QWidget* parent)>
      makeSymbolButton;
};

void setFormulaAndSymbolInputs(FormulaAndSymbolInputs inputs);
const FormulaAndSymbolInputs& formulaAndSymbolInputs();

}  // namespace vorlen::toolbar
