#pragma once
// Puts an input formatter onto a QLineEdit: every user edit (typing, pasting, input-method commits) is
// passed through the formatter and the field takes the text and selection that it returns. Text set by
// the program (setText) is not formatted.
#include <functional>

#include "frame/values/editing_value.h"

class QLineEdit;

namespace vorlen::values {

using EditFormatter = std::function<EditingValue(const EditingValue& oldValue, const EditingValue& newValue)>;

// The field's current value: text, selection (base where it began, extent at the caret); no composing
// range, since a line edit keeps its pre-edit text out of text().
EditingValue editingValueOf(const QLineEdit& field);
// Gives the field the value's text and selection.
void applyEditingValue(QLineEdit& field, const EditingValue& value);

// Formats every user edit of the field for as long as the field lives.
void installInputFormatter(QLineEdit* field, EditFormatter formatter);

// The password fields' guard (see kHalfWidthInputHelperText).
void installHalfWidthInput(QLineEdit* field);
// The problem name field's length limit.
void installProblemNameLength(QLineEdit* field);

}  // namespace vorlen::values
