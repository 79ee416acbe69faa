#pragma once
// Formatters that guard text fields: each turns the value an edit produced into the value the field
// keeps. Both look at the new value only, so an edit of text that already breaks the rule fixes it.
#include <QString>

#include "frame/values/editing_value.h"

namespace vorlen::values {

// The helper text under fields that take half-width characters only (the password fields).
inline const QString kHalfWidthInputHelperText = QStringLiteral("仅支持英文半角字符");

// The text with full-width forms (U+FF01 ... U+FF5E) turned into their ASCII counterparts and every other
// code point outside the printable ASCII range (32 ... 126) dropped; a surrogate pair is one code point.
QString toHalfWidthAscii(const QString& text);

// Keeps printable half-width ASCII only; the caret follows the text it stood after.
struct HalfWidthInputFormatter {
  EditingValue formatEditUpdate(const EditingValue& oldValue, const EditingValue& newValue) const;
};

// Problem names hold at most this many user-perceived characters (grapheme clusters).
inline constexpr int kProblemNameMaxCharacters = 30;

// The number of user-perceived characters of the text.
int graphemeCount(const QString& text);

// Cuts a name to its first 30 user-perceived characters, with the caret at the end.
struct ProblemNameLengthFormatter {
  EditingValue formatEditUpdate(const EditingValue& oldValue, const EditingValue& newValue) const;
};

}  // namespace vorlen::values
