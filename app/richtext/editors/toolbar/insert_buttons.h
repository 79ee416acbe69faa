#pragma once
// The formula and symbol buttons of the rich toolbars, over the registered formula dialog and symbol
// picker (disabled while none is registered).
#include <QAbstractButton>
#include <QPointer>
#include <functional>

#include "richtext/editor/rich_text_controller.h"
#include "richtext/editors/toolbar/formula_symbol_inputs.h"
#include "richtext/editors/toolbar/toolbar_buttons.h"

namespace vorlen::toolbar {

// "插入公式", icon only (its tooltip) or with its label: a press runs `beforeOpen` and then opens the
// formula dialog on the controller at its caret (the formula standing there, else a new one); disabled
// while no dialog is registered.
QAbstractButton* insertFormulaButton(richtext::editor::RichTextController* controller,
                                     std::function<void()> beforeOpen, bool iconOnly,
                                     QWidget* parent = nullptr);

// Opens the registered formula dialog; false when none is registered or the controller is gone.
bool openFormulaDialog(QWidget* context, richtext::editor::RichTextController* controller);

// The registered symbol picker button, or the same button disabled while none is registered.
QWidget* makeSymbolButton(richtext::editor::RichTextController* controller,
                          const SymbolButtonSettings& settings, QWidget* parent = nullptr);

}  // namespace vorlen::toolbar
