#pragma once
// The value of a text field while it is edited: its text, its selection and the range an input method is
// still composing. Offsets count UTF-16 code units, as QString does.
#include <QString>

namespace vorlen::values {

enum class TextAffinity {
  upstream,
  downstream,
};

struct TextRange final {
  int start = -1;
  int end = -1;

  bool isValid() const { return start >= 0 && end >= start; }
  bool operator==(const TextRange&) const = default;
};

struct EditingValue final {
  QString text;
  // Where the selection began and where it ends (the caret); equal for a collapsed selection.
  int selectionBase = -1;
  int selectionExtent = -1;
  TextAffinity affinity = TextAffinity::downstream;
  bool selectionIsDirectional = false;
  // Invalid when nothing is being composed.
  TextRange composing;

  // A value with a collapsed selection at the caret.
  static EditingValue withCaret(QString text, int caret) {
    return {.text = std::move(text), .selectionBase = caret, .selectionExtent = caret};
  }

  bool operator==(const EditingValue&) const = default;
};

}  // namespace vorlen::values
