#pragma once
// The commands and characters the typesetter knows: symbols with their atom class, operator names,
// delimiters and spaces.
#include <QStringView>
#include <optional>

#include "math_list.h"

namespace vorlen::tex {

struct SymbolInfo {
  char32_t code = 0;
  AtomType type = AtomType::ord;
  OpLimits limits = OpLimits::never;
};

// A command that stands for one symbol (\alpha, \leq, \sum, \lfloor, \{ ...), by its name without "\".
std::optional<SymbolInfo> commandSymbol(QStringView name);
// The class of a character typed as itself ("+" is a binary operator, "≤" a relation, "∑" an operator).
SymbolInfo characterSymbol(char32_t code);
// Operator names set upright (\sin, \lim, ...), with where their limits go.
std::optional<OpLimits> operatorName(QStringView name);
// The spaces \, \: \; \! \quad \qquad in mu.
std::optional<double> spaceCommand(QStringView name);
// The delimiter after \left or \right: its character, 0 for "."; nothing when the token is none.
std::optional<char32_t> delimiterToken(QStringView token);

// The character the math font draws for a letter: Latin and lower-case Greek letters in math italic,
// everything else (and every letter when upright) as it is.
char32_t mathAlphabetCode(char32_t code, bool upright);

}  // namespace vorlen::tex
