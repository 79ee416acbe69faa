/*
 * Decides which formula in a document a tap refers to, and with what size and slot state a formula
 * is shown. Formulas are matched by key, first at the tapped offset and then by distance over the
 * whole document.
 */
#include "formula_tap.h"

#include <algorithm>

namespace vorlen::richtext {

namespace {

QString formulaKey(const MathEmbedData& data) {
  return data.templateId ? *data.templateId : data.latex;
}

bool carriesKey(const DeltaOp& op, const QString& key) {
  if (!op.isEmbedInsert()) return false;
  const auto data = mathEmbedDataOf(op.embed());
  return data && formulaKey(*data) == key;
}

}  // namespace

bool formulaHasEmptySlots(const QString& latex) {
  return latex.contains(QLatin1String("\\;")) || latex.contains(QLatin1String("\\phantom")) ||
         latex.contains(QLatin1String("\\square"));
}

double formulaFontSize(std::optional<double> formulaSize, std::optional<double> textSize) {
  if (formulaSize) return *formulaSize;
  if (textSize) return *textSize;
  return kDefaultFormulaSize;
}

qint64 locateTappedFormula(const Delta& document, qint64 embedOffset, const MathEmbedData& tapped) {
  const QString key = formulaKey(tapped);
  const qint64 length = document.length();
  if (length > 0) {
    // An offset past the end falls on the last position: 9 in a document of length 5 becomes 4.
    const qint64 at = std::clamp<qint64>(embedOffset, 0, length - 1);
    qint64 start = 0;
    for (const DeltaOp& op : document.ops()) {
      const qint64 end = start + op.length();
      if (at < end) {
        if (carriesKey(op, key)) return at;
        break;
      }
      start = end;
    }
  }
  std::optional<qint64> nearest;
  qint64 offset = 0;
  for (const DeltaOp& op : document.ops()) {
    if (!op.isInsert()) continue;
    // The strict comparison keeps the earlier of two equals: with matches at 2 and 6 and a tap at
    // 4, the result is 2.
    if (carriesKey(op, key) &&
        (!nearest || std::abs(offset - embedOffset) < std::abs(*nearest - embedOffset))) {
      nearest = offset;
    }
    // An embed takes up one position, a text its full length.
    offset += op.isTextInsert() ? op.length() : 1;
  }
  return nearest.value_or(embedOffset);
}

}  // namespace vorlen::richtext
