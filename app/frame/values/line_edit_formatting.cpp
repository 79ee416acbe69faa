/*
 * Runs a QLineEdit's user edits through a formatter and writes back whatever the formatter
 * changed. The field is read into an EditingValue, the formatter gets it together with the value
 * kept from the previous edit, and the result goes back as text plus selection. That kept value is
 * state of the connection and is refreshed after each edit.
 */
#include "frame/values/line_edit_formatting.h"

#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "frame/values/input_formatters.h"

namespace vorlen::values {

EditingValue editingValueOf(const QLineEdit& field) {
  const int caret = field.cursorPosition();
  int base = caret;
  if (field.hasSelectedText()) {
    const int start = field.selectionStart();
    const int end = field.selectionEnd();
    // Selecting from 5 back to 2 leaves the caret at 2, the start, so the base is 5.
    base = caret == start ? end : start;
  }
  return {.text = field.text(), .selectionBase = base, .selectionExtent = caret};
}

void applyEditingValue(QLineEdit& field, const EditingValue& value) {
  // setText would move the caret and drop the undo history, so unchanged text is left alone.
  if (field.text() != value.text) field.setText(value.text);
  const int length = int(value.text.size());
  const int base = std::clamp(value.selectionBase, 0, length);
  const int extent = std::clamp(value.selectionExtent, 0, length);
  if (base == extent) {
    field.setCursorPosition(extent);
  } else {
    field.setSelection(base, extent - base);  // a negative length selects backwards; the caret ends at extent
  }
}

void installInputFormatter(QLineEdit* field, EditFormatter formatter) {
  auto last = std::make_shared<EditingValue>(editingValueOf(*field));
  QObject::connect(field, &QLineEdit::textEdited, field, [field, formatter = std::move(formatter), last] {
    const EditingValue edited = editingValueOf(*field);
    const EditingValue kept = formatter(*last, edited);
    // setText does not emit textEdited, so writing back cannot call this handler again.
    if (kept != edited) applyEditingValue(*field, kept);
    *last = editingValueOf(*field);
  });
}

void installHalfWidthInput(QLineEdit* field) {
  installInputFormatter(field, [](const EditingValue& oldValue, const EditingValue& newValue) {
    return HalfWidthInputFormatter{}.formatEditUpdate(oldValue, newValue);
  });
}

void installProblemNameLength(QLineEdit* field) {
  installInputFormatter(field, [](const EditingValue& oldValue, const EditingValue& newValue) {
    return ProblemNameLengthFormatter{}.formatEditUpdate(oldValue, newValue);
  });
}

}  // namespace vorlen::values
