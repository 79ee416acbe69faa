/*
 * Hands the toolbars one set of two entry points, a function that opens the formula dialog and a
 * factory that builds symbol buttons, and moves it into the toolbar module.
 */
#include "richtext/editors/formula/formula_inputs_installation.h"

#include "richtext/editors/formula/math_input_dialog.h"
#include "richtext/editors/toolbar/formula_symbol_inputs.h"
#include "richtext/editors/toolbar/insert_symbol_button.h"

namespace vorlen::formula {

void installFormulaAndSymbolInputs() {
  toolbar::FormulaAndSymbolInputs inputs;
  inputs.openFormulaDialog = &openMathInputDialogAtCaret;
  // The settings arrive as a const reference, so their fields are copied into local options and
  // only those are moved. The button belongs to parent through Qt's ownership.
  inputs.makeSymbolButton = [](richtext::editor::RichTextController* controller,
                               const toolbar::SymbolButtonSettings& settings, QWidget* parent) -> QWidget* {
    toolbar::InsertSymbolButtonOptions options;
    options.label = settings.label;
    options.tooltip = settings.tooltip;
    options.compact = settings.compact;
    options.onBeforeAction = settings.onBeforeAction;
    options.onDismissed = settings.onDismissed;
    options.onOpenChanged = settings.onOpenChanged;
    return new toolbar::InsertSymbolButton(controller, std::move(options), parent);
  };
  toolbar::setFormulaAndSymbolInputs(std::move(inputs));
}

}  // namespace vorlen::formula
