/*
 * Computes the value a text field keeps after an edit, either by converting the text to printable
 * ASCII or by cutting it at a grapheme boundary. Text that already meets the rule is returned with
 * its selection and composing range untouched.
 */
#include "frame/values/input_formatters.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace vorlen::values {

QString toHalfWidthAscii(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t code = text[i].unicode();
    // An unpaired surrogate is not joined and falls to the range test below, which drops it.
    if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    // Must come before the range test: U+FF21 becomes 0x41, the letter A, and is then kept.
    if (code >= 0xFF01 && code <= 0xFF5E) code -= 0xFEE0;
    if (code >= 32 && code <= 126) out.append(QChar(char16_t(code)));
  }
  return out;
}

EditingValue HalfWidthInputFormatter::formatEditUpdate(const EditingValue& /*oldValue*/,
                                                       const EditingValue& newValue) const {
  const QString converted = toHalfWidthAscii(newValue.text);
  if (converted == newValue.text) return newValue;
  const int length = int(newValue.text.size());
  // An offset maps to the length of the converted text before it.
  const auto mapOffset = [&](int offset) {
    // In "Ａ中b" a caret at 2 maps to 1, since the prefix converts to "A". Clamping turns an unset
    // offset of -1 into 0.
    return int(toHalfWidthAscii(newValue.text.left(std::clamp(offset, 0, length))).size());
  };
  return {.text = converted,
          .selectionBase = mapOffset(newValue.selectionBase),
          .selectionExtent = mapOffset(newValue.selectionExtent),
          .affinity = TextAffinity::downstream,
          .selectionIsDirectional = false,
          .composing = newValue.composing};
}

// Each boundary reached closes one cluster, so a letter with a combining accent counts once; empty
// text gives 0.
int graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

EditingValue ProblemNameLengthFormatter::formatEditUpdate(const EditingValue& /*oldValue*/,
                                                          const EditingValue& newValue) const {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, newValue.text);
  qsizetype end = 0;
  for (int kept = 0; kept < kProblemNameMaxCharacters; ++kept) {
    const qsizetype next = finder.toNextBoundary();
    if (next < 0) return newValue;  // at most 30 characters: unchanged
    end = next;
  }
  // With exactly 30 clusters the loop finishes with end at the text's length, and the caret must
  // stay where it was.
  if (end >= newValue.text.size()) return newValue;
  const int caret = int(end);
  return {.text = newValue.text.left(end),
          .selectionBase = caret,
          .selectionExtent = caret,
          .affinity = TextAffinity::downstream,
          .selectionIsDirectional = false,
          .composing = TextRange{}};
}

}  // namespace vorlen::values
