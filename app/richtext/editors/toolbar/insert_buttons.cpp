#include "richtext/editors/toolbar/insert_buttons.h"

#include "richtext/editors/toolbar/toolbar_style.h"

namespace vorlen::toolbar {

using editor_views::EditorIcon;
using richtext::editor::RichTextController;

namespace {

FormulaAndSymbolInputs& registered() {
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

CompactInsertFormulaButton::CompactInsertFormulaButton(RichTextController* controller,
                                                       std::function<void()> onPressed, QWidget* parent)
    : ToolbarIconButton(glyphOf(EditorIcon::formula), QString::fromUtf8(style::kInsertFormula), parent),
      controller_(controller) {
  setEnabled(bool(registered().openFormulaDialog));
  connect(this, &QAbstractButton::clicked, this, [this, onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
    openFormulaDialog(this, controller_);
  });
}

LabelledInsertFormulaButton::LabelledInsertFormulaButton(RichTextController* controller, QWidget* parent)
    : ToolbarLabeledButton(glyphOf(EditorIcon::formula), QString::fromUtf8(style::kInsertFormula),
                           QString::fromUtf8(style::kInsertFormula), parent),
      controller_(controller) {
  setEnabled(bool(registered().openFormulaDialog));
  connect(this, &QAbstractButton::clicked, this, [this] { openFormulaDialog(this, controller_); });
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
