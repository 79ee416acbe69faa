#pragma once
// The parsed formula: a list of math nodes, each an atom of a TeX class with optional scripts.
#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vorlen::tex {

// The TeX atom classes; they decide the spacing between neighbours.
enum class AtomType { ord, op, bin, rel, open, close, punct, inner };

struct MathNode;
using MathList = std::vector<MathNode>;

enum class NodeKind {
  symbol,     // one character: `code`, from the math font (or the text font when the math font lacks it)
  text,       // `text` in the text font (\text, Chinese and other characters the math font lacks)
  group,      // parts[0]
  fraction,   // parts[0] over parts[1]; `rule` false for \binom, which also gets parentheses
  radical,    // parts[0] under the sign, parts[1] the degree when present
  accent,     // `code` over parts[0]
  leftRight,  // parts[0] between the delimiters `left` and `right` (0 for the null delimiter ".")
  space,      // `space` in mu (18 to the em of the current style)
  phantom,    // the size of parts[0], drawn invisibly
  array,      // `rows` × `cols` cells in parts, row-major
};

enum class OpLimits { never, display };  // where limits go over and under: never, or in display style
enum class ArrayKind { matrix, cases, aligned };

struct MathNode {
  NodeKind kind = NodeKind::symbol;
  AtomType type = AtomType::ord;
  char32_t code = 0;
  bool upright = false;  // letters set upright (operator names)
  QString text;
  std::vector<MathList> parts;
  char32_t left = 0, right = 0;
  bool rule = true;
  double space = 0;
  OpLimits limits = OpLimits::never;
  ArrayKind arrayKind = ArrayKind::matrix;
  int rows = 0, cols = 0;
  std::optional<QColor> color;  // unset: the surrounding colour
  std::shared_ptr<MathList> sup, sub;
  int position = 0;     // of the node's source in the LaTeX, in UTF-16 units
  bool primed = false;  // while parsing: the superscript holds only primes, so "^" may still add to it
};

}  // namespace vorlen::tex
