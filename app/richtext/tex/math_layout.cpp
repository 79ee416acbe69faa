/*
 * Lays out a math list as one box by recursion: list() sets each node through atom(), which calls
 * list() again for nested content and for scripts. When all elements exist, list() settles which
 * binary operators are really ordinary, and only then adds the spacing that depends on those
 * types. Sizes derive from the em of the current style, so a nested list shrinks through the Style
 * passed down. Placement offsets grow downward from the baseline, while a box's height and depth
 * are measured away from it.
 */
#include "math_layout.h"

#include "tex_symbols.h"
#include "text_font.h"

namespace vorlen::tex {
namespace {

// Space between neighbouring atoms in mu: 0 none, 3 thin, 4 medium, 5 thick; negative entries apply only
// outside the script styles.
constexpr int kSpacing[8][8] = {
    //        ord  op  bin  rel open close punct inner
    /*ord*/ {0, 3, -4, -5, 0, 0, 0, -3},
    /*op*/ {3, 3, 0, -5, 0, 0, 0, -3},
    /*bin*/ {-4, -4, 0, 0, -4, 0, 0, -4},
    /*rel*/ {-5, -5, 0, 0, -5, 0, 0, -5},
    /*open*/ {0, 0, 0, 0, 0, 0, 0, 0},
    /*close*/ {0, 3, -4, -5, 0, 0, 0, -3},
    /*punct*/ {-3, -3, 0, -3, -3, -3, -3, -3},
    /*inner*/ {-3, 3, -4, -5, -3, 0, -3, -3},
};

double spacingMu(AtomType left, AtomType right, bool script) {
  // The enum values index the table directly, so AtomType must keep the order of the rows and
  // columns. The zeros beside bin are pairs that list() has already removed by turning the
  // operator into an ord.
  const int v = kSpacing[int(left)][int(right)];
  if (v < 0) return script ? 0 : -v;
  return v;
}

constexpr char32_t kPrime = 0x2032;

struct Element {
  std::optional<AtomType> type;  // none for spaces
  Box box;
};

}  // namespace

// Both script levels scale the base size, not each other: at 20 pixels, 70 and 50 percent give 14
// and 10.
double MathLayout::em(Style s) const {
  const auto& t = font_.table();
  if (s.level == 2) return base_ * t.scriptPercentScaleDown / 100.0;
  if (s.level == 3) return base_ * t.scriptScriptPercentScaleDown / 100.0;
  return base_;
}

quint32 MathLayout::glyphOf(const MathNode& n) const {
  // Falls back to the plain character when the font lacks its math alphabet form. A result of 0
  // means it has neither, and list() then uses the text font.
  if (quint32 g = font_.glyphFor(mathAlphabetCode(n.code, n.upright))) return g;
  return font_.glyphFor(n.code);
}

Box MathLayout::glyphBox(quint32 glyph, Style s, QRgb color) const {
  const GlyphMetrics& m = font_.metrics(glyph);
  Box b;
  b.width = px(m.advance, s);
  b.height = px(m.height, s);
  b.depth = px(m.depth, s);
  b.glyphs.push_back({0, 0, glyph, em(s), color});
  b.singleChar = true;
  // The italic correction stays out of the width here, because atom() and scripts() use it
  // differently depending on whether scripts follow.
  b.italic = px(m.italic, s);
  if (m.topAccent) b.topAccent = px(*m.topAccent, s);
  return b;
}

Box MathLayout::list(const MathList& nodes, Style s, QRgb color) {
  std::vector<Element> elements;
  elements.reserve(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const MathNode& n = nodes[i];
    const QRgb c = n.color ? n.color->rgba() : color;
    if (n.kind == NodeKind::space) {
      Box kern;
      kern.width = n.space * em(s) / 18;
      elements.push_back({std::nullopt, std::move(kern)});
      continue;
    }
    if (n.kind == NodeKind::symbol && glyphOf(n) == 0) {
      // Characters the math font lacks (Chinese, mostly) are set together in the text font.
      QString run;
      size_t j = i;
      // Node i passes these tests itself, so the run has at least one character. It ends after the
      // first character with scripts, so only the last node of a run can carry them, and they
      // attach to the right of the whole run.
      while (j < nodes.size()) {
        const MathNode& m = nodes[j];
        if (m.kind != NodeKind::symbol || glyphOf(m) != 0 || (m.color ? m.color->rgba() : color) != c) break;
        run += QString::fromUcs4(&m.code, 1);
        ++j;
        if (m.sup || m.sub) break;
      }
      const MathNode& last = nodes[j - 1];
      Box text = textBox(run, em(s), c);
      if (last.sup || last.sub) text = scripts(std::move(text), false, last, s, c);
      elements.push_back({AtomType::ord, std::move(text)});
      // The loop's own increment then moves on to node j, the first one outside the run.
      i = j - 1;
      continue;
    }
    elements.push_back({n.type, atom(n, s, c)});
  }

  // A binary operator with nothing to operate on is ordinary.
  std::optional<size_t> previous;
  for (size_t i = 0; i < elements.size(); ++i) {
    // A reference, so corrections show at once to later elements. In "a + - b" the plus stays bin
    // and the minus, following a bin, becomes ord. A rel, close or punct instead demotes the bin
    // before it, and a bin left at the end is demoted after the loop.
    auto& type = elements[i].type;
    if (!type) continue;
    if (*type == AtomType::bin) {
      const auto before = previous ? elements[*previous].type : std::nullopt;
      if (!before || *before == AtomType::bin || *before == AtomType::op || *before == AtomType::rel ||
          *before == AtomType::open || *before == AtomType::punct)
        type = AtomType::ord;
    } else if ((*type == AtomType::rel || *type == AtomType::close || *type == AtomType::punct) && previous &&
               elements[*previous].type == AtomType::bin) {
      elements[*previous].type = AtomType::ord;
    }
    previous = i;
  }
  if (previous && elements[*previous].type == AtomType::bin) elements[*previous].type = AtomType::ord;

  Box out;
  double x = 0;
  std::optional<AtomType> last;
  for (const auto& e : elements) {
    if (e.type) {
      // An explicit space leaves `last` alone, so the atoms on either side of it still get their
      // class spacing in addition to the space.
      if (last) x += spacingMu(*last, *e.type, s.isScript()) * em(s) / 18;
      last = e.type;
    }
    out.place(e.box, x, 0);
    out.height = std::max(out.height, e.box.height);
    out.depth = std::max(out.depth, e.box.depth);
    x += e.box.width;
  }
  out.width = x;
  // A list of one character passes on its character traits, which limits() reads to skew limits
  // around an operator inside a group.
  if (elements.size() == 1 && elements.front().box.singleChar) {
    out.singleChar = true;
    out.italic = elements.front().box.italic;
    out.topAccent = elements.front().box.topAccent;
  }
  return out;
}

Box MathLayout::largeOperator(quint32 glyph, Style s, QRgb color) const {
  if (s.isDisplay()) {
    const int minHeight = font_.table().displayOperatorMinHeight;
    if (auto c = font_.table().vertical.constFind(glyph); c != font_.table().vertical.cend()) {
      // Takes the first variant that is tall enough: for a minimum of 1800, heights 1000, 1500 and
      // 2400 give the last. If none reaches it, the loop leaves the final variant chosen; with no
      // variants the glyph is unchanged.
      for (const auto& v : c->variants) {
        glyph = v.glyph;
        if (v.advance >= minHeight) break;
      }
    }
  }
  Box b = glyphBox(glyph, s, color);
  // Centres the operator on the math axis. With height 10, depth 2 and axis 3, its middle is 4
  // above the baseline, so it moves down by 1.
  b.shiftDown((b.height - b.depth) / 2 - axis(s));
  return b;
}

Box MathLayout::atom(const MathNode& n, Style s, QRgb color) {
  Box nucleus;
  bool isChar = false;
  switch (n.kind) {
    case NodeKind::symbol: {
      const quint32 glyph = glyphOf(n);
      nucleus = n.type == AtomType::op ? largeOperator(glyph, s, color) : glyphBox(glyph, s, color);
      // The font's primes are drawn raised; in a superscript they sit on its baseline instead.
      if (n.code == kPrime && s.isScript() && nucleus.depth < 0) nucleus.shiftDown(-nucleus.depth);
      isChar = true;
      break;
    }
    case NodeKind::text:
      nucleus = textBox(n.text, em(s), color);
      break;
    case NodeKind::group:
      nucleus = list(n.parts[0], s, color);
      break;
    case NodeKind::fraction:
      nucleus = fraction(n, s, color);
      break;
    case NodeKind::radical:
      nucleus = radical(n, s, color);
      break;
    case NodeKind::accent:
      nucleus = accent(n, s, color);
      break;
    case NodeKind::leftRight:
      nucleus = leftRight(n, s, color);
      break;
    case NodeKind::array:
      nucleus = array(n, s, color);
      break;
    case NodeKind::phantom: {
      // Laid out in full just to be measured; its glyphs are not copied to the nucleus.
      const Box content = list(n.parts[0], s, color);
      nucleus.width = content.width;
      nucleus.height = content.height;
      nucleus.depth = content.depth;
      break;
    }
    case NodeKind::space:
      break;
  }
  if (!n.sup && !n.sub) {
    // Without scripts the correction widens the character, so that a slanted top does not run into
    // what follows.
    if (isChar) nucleus.width += nucleus.italic;
    return nucleus;
  }
  if (n.type == AtomType::op && n.limits == OpLimits::display && s.isDisplay())
    return limits(std::move(nucleus), n, s, color);
  return scripts(std::move(nucleus), isChar, n, s, color);
}

Box MathLayout::scripts(Box nucleus, bool isChar, const MathNode& n, Style s, QRgb color) {
  using C = MathConstant;
  const double italic = isChar ? nucleus.italic : 0;
  std::optional<Box> sup, sub;
  if (n.sup) sup = list(*n.sup, s.sup(), color);
  if (n.sub) sub = list(*n.sub, s.sub(), color);

  // Both shifts are distances from the baseline, `up` upward and `down` downward. A character
  // starts from 0 and relies on the font's standard shifts; a larger nucleus starts from its own
  // top and bottom, so that scripts follow its corners.
  double up = isChar ? 0 : nucleus.height - constant(C::superscriptBaselineDropMax, s);
  double down = isChar ? 0 : nucleus.depth + constant(C::subscriptBaselineDropMin, s);
  if (sup) {
    up = std::max({up, constant(s.cramped ? C::superscriptShiftUpCramped : C::superscriptShiftUp, s),
                   sup->depth + constant(C::superscriptBottomMin, s)});
  }
  if (sub && !sup) {
    down =
        std::max({down, constant(C::subscriptShiftDown, s), sub->height - constant(C::subscriptTopMax, s)});
  } else if (sub && sup) {
    down = std::max(down, constant(C::subscriptShiftDown, s));
    // The clear space between the superscript's bottom and the subscript's top. With up 8,
    // superscript depth 1, subscript height 6 and down 2, it is 7 - 4 = 3; a minimum of 4 then
    // lowers the subscript by 1.
    const double gap = (up - sup->depth) - (sub->height - down);
    const double minGap = constant(C::subSuperscriptGapMin, s);
    if (gap < minGap) down += minGap - gap;
    const double lift = constant(C::superscriptBottomMaxWithSubscript, s) - (up - sup->depth);
    if (lift > 0) {
      // Both scripts move by the same amount, which keeps the gap settled above.
      up += lift;
      down -= lift;
    }
  }

  Box out;
  out.place(nucleus, 0, 0);
  out.height = nucleus.height;
  out.depth = nucleus.depth;
  double right = nucleus.width;
  if (sup) {
    // Only the superscript clears the slanted top; the subscript starts at the uncorrected width
    // and tucks in below.
    const double x = nucleus.width + italic;
    out.place(*sup, x, -up);
    out.height = std::max(out.height, up + sup->height);
    out.depth = std::max(out.depth, sup->depth - up);
    right = std::max(right, x + sup->width);
  }
  if (sub) {
    const double x = nucleus.width;
    out.place(*sub, x, down);
    out.height = std::max(out.height, sub->height - down);
    out.depth = std::max(out.depth, down + sub->depth);
    right = std::max(right, x + sub->width);
  }
  out.width = right + constant(C::spaceAfterScript, s);
  return out;
}

Box MathLayout::limits(Box nucleus, const MathNode& n, Style s, QRgb color) {
  using C = MathConstant;
  const double italic = nucleus.singleChar ? nucleus.italic : 0;
  std::optional<Box> upper, lower;
  if (n.sup) upper = list(*n.sup, s.sup(), color);
  if (n.sub) lower = list(*n.sub, s.sub(), color);
  double width = nucleus.width;
  if (upper) width = std::max(width, upper->width);
  if (lower) width = std::max(width, lower->width);

  Box out;
  out.width = width;
  out.place(nucleus, (width - nucleus.width) / 2, 0);
  out.height = nucleus.height;
  out.depth = nucleus.depth;
  if (upper) {
    // The baseline rises by the font's minimum, or further if the limit's depth needs it: with
    // minimum 3, gap 2 and depth 4, it sits 6 above the nucleus.
    const double rise = nucleus.height + std::max(constant(C::upperLimitBaselineRiseMin, s),
                                                  constant(C::upperLimitGapMin, s) + upper->depth);
    // Half the italic correction moves the upper limit right and the lower one left, following the
    // operator's slant.
    out.place(*upper, (width - upper->width) / 2 + italic / 2, -rise);
    out.height = std::max(out.height, rise + upper->height);
  }
  if (lower) {
    const double drop = nucleus.depth + std::max(constant(C::lowerLimitBaselineDropMin, s),
                                                 constant(C::lowerLimitGapMin, s) + lower->height);
    out.place(*lower, (width - lower->width) / 2 - italic / 2, drop);
    out.depth = std::max(out.depth, drop + lower->depth);
  }
  return out;
}

}  // namespace vorlen::tex
