#pragma once
// The formula builder's templates: their Chinese names, slot labels, the LaTeX each produces from its
// slots, and the groups the template library shows them in.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vorlen::formula {

// The member names are the stored "kind" values; the order is the declaration order parse walks.
enum class MathTemplateKind {
  fraction,
  superscript,
  subscript,
  superAndSub,
  sqrt,
  nthRoot,
  sum,
  product,
  integral,
  limit,
  vector,
  absolute,
  parentheses,
  logarithm,
  naturalLog,
  trigonometry,
  derivative,
  partialDerivative,
  binomial,
  norm,
  floor,
  ceil,
  matrix,
  cases,
  align,
};

inline constexpr int kMathTemplateKindCount = 25;

// Every member in declaration order.
const std::array<MathTemplateKind, kMathTemplateKindCount>& allMathTemplateKinds();

QString memberName(MathTemplateKind kind);
// "MathTemplateKind.fraction".
QString textForm(MathTemplateKind kind);
QString label(MathTemplateKind kind);
const QStringList& slotLabels(MathTemplateKind kind);
int slotCount(MathTemplateKind kind);
// Matrix, cases and aligned lines are grids, not templates with slots.
bool isGridKind(MathTemplateKind kind);

// Surrounding white space removed, compared with the member names ignoring letter case.
std::optional<MathTemplateKind> parseMathTemplateKind(const QString& text);

// The template's LaTeX from the LaTeX of its slots; a missing slot counts as empty text, and the grid
// kinds give the empty text.
QString templateLatex(MathTemplateKind kind, const std::vector<QString>& slotLatex);

struct MathTemplateGroup {
  QString title;
  std::vector<MathTemplateKind> kinds;
};
// The six groups of the template library, in their order.
const std::vector<MathTemplateGroup>& mathTemplateGroups();

}  // namespace vorlen::formula
