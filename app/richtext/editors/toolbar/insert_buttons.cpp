#include "richtext/editors/toolbar/insert_buttons.h"

#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

using editor_views::EditorIcon;
using richtext::editor::RichTextController;

namespace {

FormulaAndSymbolInputs& registered() {
  // Created on first use, so registering works whatever the order of static initialisation. A
  // later registration replaces the whole set.
  static FormulaAndSymbolInputs inputs;
  return inputs;
}

}  // namespace

void setFormulaAndSymbolInputs(FormulaAndSymbolInputs inputs) {
  registered() = std::move(inputs);
}

const FormulaAndSymbolInputs& formulaAndSymbolInputs() {
  return registered();
}

bool openFormulaDialog(QWidget* context, RichTextController* controller) {
  const auto& open = registered().openFormulaDialog;
  if (!open || !controller || controller->isDisposed()) return false;
  open(context, controller);
  return true;
}

QAbstractButton* insertFormulaButton(RichTextController* controller, std::function<void()> beforeOpen,
                                     bool iconOnly, QWidget* parent) {
  // A weak pointer: if the controller is deleted before the press, openFormulaDialog() gets null
  // and returns false.
  const QPointer<RichTextController> target(controller);
  // The dialog opens over the button itself.
  auto self = std::make_shared<QPointer<QWidget>>();
  // The press handler is needed before the button exists, so it shares a holder that is filled
  // right after construction.
  QAbstractButton* button = toolbarLabeledIconButton(
      glyphOf(EditorIcon::formula), QString::fromUtf8(style::kInsertFormula),
      [target, self, beforeOpen = std::move(beforeOpen)] {
        if (beforeOpen) beforeOpen();
        openFormulaDialog(self->data(), target);
      },
      iconOnly, {}, parent);
  *self = button;
  // Read once, at construction, so the dialog has to be registered before the toolbars are built.
  button->setEnabled(bool(registered().openFormulaDialog));
  return button;
}

QWidget* makeSymbolButton(RichTextController* controller, const SymbolButtonSettings& settings,
                          QWidget* parent) {
  if (const auto& make = registered().makeSymbolButton) return make(controller, settings, parent);
  QAbstractButton* button =
      settings.compact
          ? static_cast<QAbstractButton*>(
                new ToolbarIconButton(glyphOf(EditorIcon::symbol), settings.tooltip, parent))
          : new ToolbarLabeledButton(glyphOf(EditorIcon::symbol), settings.label, settings.tooltip, parent);
  button->setEnabled(false);
  return button;
}

}  // namespace vorlen::toolbar
