// Fractions, radicals, accents, delimiters, arrays and the stretched glyphs they are made of.
#include <cmath>

#include "math_layout.h"

namespace vorlen::tex {
namespace {

constexpr double kNullDelimiterSpace = 0.12;  // em
constexpr int kMaxAssemblyRepeats = 4096;     // extender copies; bounds an absurd request

}  // namespace

// With n.rule set this is a fraction whose bar is centred on the math axis; without it the two
// parts are stacked and put in parentheses. Both shifts are distances from the baseline, up for
// the numerator and down for the denominator.
Box MathLayout::fraction(const MathNode& n, Style s, QRgb color) {
  using C = MathConstant;
  const bool display = s.isDisplay();
  const Box num = list(n.parts[0], s.numerator(), color);
  const Box den = list(n.parts[1], s.denominator(), color);
  const double a = axis(s);
  double up, down;
  if (n.rule) {
    const double t = ruleThickness(constant(C::fractionRuleThickness, s));
    // The second operand keeps the numerator's lower edge, up - num.depth, at least the minimum
    // gap above the bar's top edge at a + t / 2. The denominator mirrors this below the bar.
    up =
        std::max(constant(display ? C::fractionNumeratorDisplayStyleShiftUp : C::fractionNumeratorShiftUp, s),
                 constant(display ? C::fractionNumDisplayStyleGapMin : C::fractionNumeratorGapMin, s) + a +
                     t / 2 + num.depth);
    down = std::max(
        constant(display ? C::fractionDenominatorDisplayStyleShiftDown : C::fractionDenominatorShiftDown, s),
        constant(display ? C::fractionDenomDisplayStyleGapMin : C::fractionDenominatorGapMin, s) +
            den.height - a + t / 2);
  } else {
    up = constant(display ? C::stackTopDisplayStyleShiftUp : C::stackTopShiftUp, s);
    down = constant(display ? C::stackBottomDisplayStyleShiftDown : C::stackBottomShiftDown, s);
    // Without a bar the gap is measured between the parts themselves, and a shortfall is split
    // evenly. With up 7, num.depth 2, den.height 6 and down 5 the gap is 5 - 1 = 4; a minimum of 6
    // moves each part by 1.
    const double gap = (up - num.depth) - (den.height - down);
    const double minGap = constant(display ? C::stackDisplayStyleGapMin : C::stackGapMin, s);
    if (gap < minGap) {
      up += (minGap - gap) / 2;
      down += (minGap - gap) / 2;
    }
  }
  const double pad = kNullDelimiterSpace * em(s);
  const double inner = std::max(num.width, den.width);
  Box stack;
  stack.width = inner;
  stack.place(num, (inner - num.width) / 2, -up);
  stack.place(den, (inner - den.width) / 2, down);
  stack.height = up + num.height;
  stack.depth = down + den.depth;
  if (n.rule) {
    const double t = ruleThickness(constant(C::fractionRuleThickness, s));
    stack.addRule(QRectF(0, -a - t / 2, inner, t), color);
  }

  Box out;
  if (n.rule) {
    out.place(stack, pad, 0);
    out.width = inner + 2 * pad;
    out.height = stack.height;
    out.depth = stack.depth;
    return out;
  }
  // \binom: parentheses at least as tall as TeX's (2.39 em in display, 1.01 em in text style).
  const double size = std::max(delimiterSize(stack.height, stack.depth, s), (display ? 2.39 : 1.01) * em(s));
  const Box left = delimiter('(', size, s, color);
  const Box right = delimiter(')', size, s, color);
  out.place(left, 0, 0);
  out.place(stack, left.width, 0);
  out.place(right, left.width + inner, 0);
  out.width = left.width + inner + right.width;
  out.height = std::max({stack.height, left.height, right.height});
  out.depth = std::max({stack.depth, left.depth, right.depth});
  return out;
}

// The sign is chosen to cover the body, the gap and the bar, then aligned with the bar, which is
// drawn as a separate rule over the body only. An optional second part is the degree.
Box MathLayout::radical(const MathNode& n, Style s, QRgb color) {
  using C = MathConstant;
  const Box body = list(n.parts[0], s.cramp(), color);
  const double t = ruleThickness(constant(C::radicalRuleThickness, s));
  double gap = constant(s.isDisplay() ? C::radicalDisplayStyleVerticalGap : C::radicalVerticalGap, s);
  const double needed = body.height + body.depth + gap + t;
  Box sign = stretched(font_.glyphFor(0x221A), needed, true, s, color);
  const double signSize = sign.height + sign.depth;
  // The sign often comes taller than asked. Half of the surplus widens the gap above the body and
  // the rest hangs below it: 24 for a needed 20 adds 2 to the gap.
  if (signSize > needed) gap += (signSize - needed) / 2;
  const double top = body.height + gap + t;  // the bar's top edge, above the baseline
  // Brings the sign's top level with the bar's top edge, so the two join. The degree's raise and
  // the final depth below rely on the sign's depth after this shift.
  sign.shiftDown(sign.height - top);

  double x = 0;
  Box out;
  if (n.parts.size() > 1) {
    const Box degree = list(n.parts[1], {3, false}, color);
    const double before = constant(C::radicalKernBeforeDegree, s);
    const double after = constant(C::radicalKernAfterDegree, s);
    // The percentage counts from the sign's lower end, so its depth is taken off to get a height
    // above the baseline: 60 percent of 20 with depth 5 puts the degree's baseline 7 up.
    const double raise = font_.table().radicalDegreeBottomRaisePercent / 100.0 * signSize - sign.depth;
    out.place(degree, before, -raise);
    out.height = std::max(out.height, raise + degree.height);
    // The kern after the degree can be negative, tucking the degree into the sign; the clamp stops
    // the sign from starting left of the box's origin.
    x = std::max(0.0, before + degree.width + after);
  }
  out.place(sign, x, 0);
  x += sign.width;
  out.place(body, x, 0);
  out.addRule(QRectF(x, -top, body.width, t), color);
  out.width = x + body.width;
  out.height = std::max(out.height, top + constant(C::radicalExtraAscender, s));
  out.depth = std::max(body.depth, sign.depth);
  return out;
}

Box MathLayout::accent(const MathNode& n, Style s, QRgb color) {
  const Box base = list(n.parts[0], s.cramp(), color);
  const quint32 mark = font_.glyphFor(n.code);
  // One letter takes the mark as it is; wider material a variant that spans it.
  Box over = base.singleChar ? glyphBox(mark, s, color) : stretched(mark, base.width, false, s, color);
  // Stretching may have swapped the mark for a variant, so the metrics come from the glyph really
  // drawn.
  const GlyphMetrics& m = font_.metrics(over.glyphs.empty() ? mark : over.glyphs.front().glyph);
  const double overAttach = !over.singleChar ? over.width / 2
                            : over.topAccent ? *over.topAccent
                                             : px((m.left + m.right) / 2, s);
  const double baseAttach =
      base.singleChar && base.topAccent ? *base.topAccent : (base.width + base.italic) / 2;
  // The mark is designed for a base of accentBaseHeight. A taller base raises it by the excess,
  // while a lower one leaves it where it is.
  const double lift = std::max(0.0, base.height - constant(MathConstant::accentBaseHeight, s));

  Box out;
  out.place(base, 0, 0);
  out.place(over, baseAttach - overAttach, -lift);
  // Only the base counts for the width, so an overhanging mark does not push neighbours away.
  out.width = base.width;
  out.height = std::max(base.height, lift + over.height);
  out.depth = base.depth;
  out.singleChar = base.singleChar;
  out.italic = base.italic;
  return out;
}

// A delimiter is centred on the axis, so the side reaching further from it decides. The result may
// fall short of full cover, by about a tenth or by half an em, whichever leaves it larger. With em
// 10, axis 2.5, height 20 and depth 10, half is 17.5 and the size is max(31.5, 30).
double MathLayout::delimiterSize(double height, double depth, Style s) const {
  const double a = axis(s);
  const double half = std::max(height - a, depth + a);
  return std::max(half * 901 / 500, 2 * half - 0.5 * em(s));
}

Box MathLayout::delimiter(char32_t code, double size, Style s, QRgb color) const {
  // Code 0 stands for an absent delimiter, which still takes up a little blank width.
  if (code == 0) {
    Box space;
    space.width = kNullDelimiterSpace * em(s);
    return space;
  }
  Box d = stretched(font_.glyphFor(code), size, true, s, color);
  // The glyph's centre lies (height - depth) / 2 above the baseline; moving it down by the
  // difference puts it on the axis. Height 14, depth 2 and axis 3 give a shift of 3.
  d.shiftDown((d.height - d.depth) / 2 - axis(s));
  d.singleChar = false;
  return d;
}

Box MathLayout::leftRight(const MathNode& n, Style s, QRgb color) {
  const Box inner = list(n.parts[0], s, color);
  // Both sides get one common size, so they match even around lopsided content.
  const double size = delimiterSize(inner.height, inner.depth, s);
  const Box left = delimiter(n.left, size, s, color);
  const Box right = delimiter(n.right, size, s, color);
  Box out;
  out.place(left, 0, 0);
  out.place(inner, left.width, 0);
  out.place(right, left.width + inner.width, 0);
  out.width = left.width + inner.width + right.width;
  out.height = std::max({inner.height, left.height, right.height});
  out.depth = std::max({inner.depth, left.depth, right.depth});
  return out;
}

// Lays out cells stored row by row; n.parts must hold at least rows * cols of them. Cells are set
// first, since column widths and row heights need every cell's size before anything is placed.
Box MathLayout::array(const MathNode& n, Style s, QRgb color) {
  const double e = em(s);
  const bool aligned = n.arrayKind == ArrayKind::aligned;
  const Style cellStyle = aligned ? Style{0, s.cramped} : Style{std::max(1, s.level), s.cramped};
  // Struts of the rows (a multiple of the 1.2 em line), the gap between rows and between columns.
  const double stretch = n.arrayKind == ArrayKind::cases ? 1.2 : 1.0;
  const double strutHeight = 0.84 * stretch * e, strutDepth = 0.36 * stretch * e;
  const double rowGap = aligned ? 0.3 * e : 0;

  std::vector<Box> cells;
  cells.reserve(n.parts.size());
  for (int i = 0; i < n.rows * n.cols; ++i) {
    // A copy, because the insertion below must not alter the node.
    MathList content = n.parts[size_t(i)];
    // The right-hand column of an aligned pair begins as if after an empty atom, so "=" keeps its space.
    if (aligned && i % n.cols % 2 == 1) {
      MathNode empty;
      empty.kind = NodeKind::group;
      empty.parts.emplace_back();
      content.insert(content.begin(), std::move(empty));
    }
    cells.push_back(list(content, cellStyle, color));
  }
  // Starting from the struts keeps empty or low rows at the normal line size.
  std::vector<double> widths(size_t(n.cols), 0), heights(size_t(n.rows), strutHeight),
      depths(size_t(n.rows), strutDepth);
  for (int r = 0; r < n.rows; ++r)
    for (int c = 0; c < n.cols; ++c) {
      const Box& b = cells[size_t(r * n.cols + c)];
      widths[size_t(c)] = std::max(widths[size_t(c)], b.width);
      heights[size_t(r)] = std::max(heights[size_t(r)], b.height);
      depths[size_t(r)] = std::max(depths[size_t(r)], b.depth);
    }
  // Aligned columns come in pairs: no gap inside a pair, 2 em between pairs. Columns 1, 2 and 3
  // are thus preceded by 0, 2 em and 0.
  auto columnGap = [&](int c) {  // before column c
    if (!aligned) return e;
    return c % 2 == 1 ? 0.0 : 2 * e;
  };
  double total = 0;
  for (int r = 0; r < n.rows; ++r) total += heights[size_t(r)] + depths[size_t(r)] + (r > 0 ? rowGap : 0);
  // Centres the grid on the axis: a total of 40 with axis 3 gives height 23 and depth 17.
  const double top = total / 2 + axis(s);

  Box grid;
  double y = -top;
  for (int r = 0; r < n.rows; ++r) {
    if (r > 0) y += rowGap;
    y += heights[size_t(r)];
    double x = 0;
    for (int c = 0; c < n.cols; ++c) {
      if (c > 0) x += columnGap(c);
      const Box& b = cells[size_t(r * n.cols + c)];
      const double room = widths[size_t(c)] - b.width;
      double dx = room / 2;  // matrix: centred
      if (n.arrayKind == ArrayKind::cases) dx = 0;
      // Even columns are set flush right and odd ones flush left, so each pair meets at its shared
      // edge.
      if (aligned) dx = c % 2 == 0 ? room : 0;
      grid.place(b, x + dx, y);
      x += widths[size_t(c)];
    }
    grid.width = x;
    y += depths[size_t(r)];
  }
  grid.height = top;
  grid.depth = total - top;
  if (n.arrayKind != ArrayKind::cases) return grid;

  const Box brace = delimiter('{', delimiterSize(grid.height, grid.depth, s), s, color);
  Box out;
  out.place(brace, 0, 0);
  out.place(grid, brace.width, 0);
  out.width = brace.width + grid.width + kNullDelimiterSpace * e;
  out.height = std::max(grid.height, brace.height);
  out.depth = std::max(grid.depth, brace.depth);
  return out;
}

// Takes the first variant that is long enough, which relies on the font listing them from small to
// large, then tries an assembly, then the last variant. The result can be shorter or longer than
// size, so callers must measure the box.
Box MathLayout::stretched(quint32 glyph, double size, bool vertical, Style s, QRgb color) const {
  const auto& table = vertical ? font_.table().vertical : font_.table().horizontal;
  const auto c = table.constFind(glyph);
  if (c == table.cend()) return glyphBox(glyph, s, color);
  for (const auto& v : c->variants) {
    if (px(v.advance, s) >= size) return glyphBox(v.glyph, s, color);
  }
  if (!c->assembly.empty()) return assembly(*c, size, vertical, s, color);
  return glyphBox(c->variants.empty() ? glyph : c->variants.back().glyph, s, color);
}

// Builds a long glyph from overlapping parts, working in design units until the glyphs are placed.
// Example: ends of 500 each, an extender of 300, overlaps of 20 and a target of 1500. One extender
// gives 1260, two give 1540, and the excess of 40 is spread over three joints.
Box MathLayout::assembly(const GlyphConstruction& c, double size, bool vertical, Style s, QRgb color) const {
  const double target = size * font_.unitsPerEm() / em(s);  // in design units
  const int minOverlap = font_.table().minConnectorOverlap;
  auto build = [&](int repeats) {
    std::vector<GlyphPart> parts;
    for (const auto& p : c.assembly) {
      const int copies = p.extender ? repeats : 1;
      for (int i = 0; i < copies; ++i) parts.push_back(p);
    }
    return parts;
  };
  auto longest = [&](const std::vector<GlyphPart>& parts) {
    double total = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      total += parts[i].fullAdvance;
      // A joint never overlaps by more than the shorter of its two connectors, even when the
      // font's minimum is larger.
      if (i > 0) total -= std::min(minOverlap, std::min(parts[i - 1].endConnector, parts[i].startConnector));
    }
    return total;
  };
  const bool hasExtender =
      std::any_of(c.assembly.begin(), c.assembly.end(), [](auto& p) { return p.extender; });
  int repeats = 1;
  std::vector<GlyphPart> parts = build(repeats);
  while (hasExtender && longest(parts) < target && repeats < kMaxAssemblyRepeats) parts = build(++repeats);

  // Overlaps start at the least allowed and grow evenly while the assembly is longer than asked.
  std::vector<double> overlaps(parts.size(), 0);
  double excess = longest(parts) - target;
  for (size_t i = 1; i < parts.size(); ++i)
    overlaps[i] = std::min(minOverlap, std::min(parts[i - 1].endConnector, parts[i].startConnector));
  // A joint with little room takes less than its share, so later rounds offer the remainder to the
  // others. If the assembly is already too short, excess is negative and nothing changes.
  for (int round = 0; round < 4 && excess > 0.01 && parts.size() > 1; ++round) {
    const double share = excess / double(parts.size() - 1);
    for (size_t i = 1; i < parts.size(); ++i) {
      const double room = std::min(parts[i - 1].endConnector, parts[i].startConnector) - overlaps[i];
      const double add = std::clamp(share, 0.0, std::max(0.0, room));
      overlaps[i] += add;
      excess -= add;
    }
  }

  Box out;
  double offset = 0;  // along the stretch, in design units: upwards or rightwards
  double across = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    offset -= overlaps[i];
    const GlyphMetrics& m = font_.metrics(parts[i].glyph);
    if (vertical) {
      // Parts stack from the bottom up. Adding the glyph's depth puts its lower edge, not its
      // baseline, at offset; y is negative because it grows downwards.
      out.glyphs.push_back({0, -px(offset + m.depth, s), parts[i].glyph, em(s), color});
      across = std::max(across, m.advance);
    } else {
      out.glyphs.push_back({px(offset, s), 0, parts[i].glyph, em(s), color});
      out.height = std::max(out.height, px(m.height, s));
      out.depth = std::max(out.depth, px(m.depth, s));
    }
    offset += parts[i].fullAdvance;
  }
  if (vertical) {
    out.width = px(across, s);
    // The finished column stands on the baseline with no depth; callers shift it into position.
    out.height = px(offset, s);
  } else {
    out.width = px(offset, s);
  }
  return out;
}

}  // namespace vorlen::tex
