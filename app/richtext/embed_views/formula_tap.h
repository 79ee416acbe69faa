#pragma once
// What the formula view decides without drawing: whether a formula shows the builder's empty slots, its
// size, and which formula of the document a tap edits.
#include <QString>
#include <optional>

#include "delta.h"
#include "math_embed.h"

namespace vorlen::richtext {

inline constexpr double kDefaultFormulaSize = 18;

// The builder's placeholders: "\;", "\phantom" or "\square".
bool formulaHasEmptySlots(const QString& latex);

// The formula's own size, else the surrounding text's, else 18.
double formulaFontSize(std::optional<double> formulaSize, std::optional<double> textSize);

// The formula a tap at the embed's offset edits: the embed there when it carries the same key (its
// template id, else its LaTeX), else the nearest formula with that key (the earlier one on equal
// distance), else the offset itself.
qint64 locateTappedFormula(const Delta& document, qint64 embedOffset, const MathEmbedData& tapped);

}  // namespace vorlen::richtext
