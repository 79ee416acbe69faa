/*
 * Forces a selection into the range a document can hold, so that a remembered caret still fits
 * after the text has shrunk.
 */
#include "active_field.h"

#include <algorithm>

namespace vorlen::flow_editor {

using richtext::editor::TextSelection;

TextSelection clampSelectionToDocument(qint64 documentLength, const TextSelection& selection) {
  const qint64 last = std::max<qint64>(documentLength - 1, 0);
  if (selection.base < 0 || selection.extent < 0) return TextSelection::collapsed(last);
  const qint64 start = std::clamp<qint64>(std::min(selection.base, selection.extent), 0, last);
  // Length 6 with base 8 and extent 3 gives last 5, start 3 and length 2, so 3 to 5; a backward
  // selection comes out forward.
  const qint64 length = std::clamp<qint64>(std::abs(selection.extent - selection.base), 0, last - start);
  return TextSelection{start, start + length};
}

TextSelection clampSelectionToDocument(const richtext::editor::RichTextController& controller,
                                       const TextSelection& selection) {
  return clampSelectionToDocument(controller.length(), selection);
}

}  // namespace vorlen::flow_editor
