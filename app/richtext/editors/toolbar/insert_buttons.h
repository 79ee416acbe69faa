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

// Icon only, tooltip "插入公式": a press runs `onPressed` and then opens the formula dialog on the
// controller at its caret.
class CompactInsertFormulaButton : public ToolbarIconButton {
  Q_OBJECT
 public:
  CompactInsertFormulaButton(richtext::editor::RichTextController* controller,
                             std::function<void()> onPressed, QWidget* parent = nullptr);

 private:
  QPointer<richtext::editor::RichTextController> controller_;
};

// The labelled "插入公式" of a roomy toolbar: it opens the formula dialog and nothing else first.
class LabelledInsertFormulaButton : public ToolbarLabeledButton {
  Q_OBJECT
 public:
  explicit LabelledInsertFormulaButton(richtext::editor::RichTextController* controller,
                                       QWidget* parent = nullptr);

 private:
  QPointer<richtext::editor::RichTextController> controller_;
};

// Opens the registered formula dialog; false when none is registered or the controller is gone.
bool openFormulaDialog(QWidget* context, richtext::editor::RichTextController* controller);

// The registered symbol picker button, or the same button disabled while none is registered.
QWidget* makeSymbolButton(richtext::editor::RichTextController* controller,
                          const SymbolButtonSettings& settings, QWidget* parent = nullptr);

}  // namespace vorlen::toolbar
