#pragma once
// Reads LaTeX of the supported subset into a math list, or names the first piece it cannot set.
#include <QString>
#include <variant>

#include "math_list.h"
#include "tex_error.h"

namespace vorlen::tex {

// Nesting deeper than this (groups, arguments, delimiters, environments) is refused.
inline constexpr int kMaxNesting = 64;
// Longer formulas are refused (UTF-16 units).
inline constexpr int kMaxLatexLength = 20000;

std::variant<MathList, TexError> parseLatex(const QString& latex);

}  // namespace vorlen::tex
