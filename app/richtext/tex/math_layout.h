#pragma once
// Turns a math list into a box, after TeX's rules for math lists with the constants, italic corrections
// and size variants of the math font's MATH table.
#include "math_font.h"
#include "math_list.h"
#include "tex_box.h"

namespace vorlen::tex {

// Display, text, script and script-script style; cramped styles raise superscripts less.
struct Style {
  int level = 1;  // 0 display, 1 text, 2 script, 3 script-script
  bool cramped = false;

  bool isDisplay() const { return level == 0; }
  bool isScript() const { return level >= 2; }
  Style sup() const { return {level < 2 ? 2 : 3, cramped}; }
  Style sub() const { return {level < 2 ? 2 : 3, true}; }
  Style numerator() const { return {level == 0 ? 1 : level == 1 ? 2 : 3, cramped}; }
  Style denominator() const { return {numerator().level, true}; }
  Style cramp() const { return {level, true}; }
};

class MathLayout {
 public:
  MathLayout(const MathFont& font, double pixelSize) : font_(font), base_(pixelSize) {}

  Box list(const MathList& nodes, Style style, QRgb color);

 private:
  // Sizes of a style: pixels per em, a design value in pixels, a constant in pixels.
  double em(Style s) const;
  double px(double designUnits, Style s) const { return designUnits * em(s) / font_.unitsPerEm(); }
  double constant(MathConstant c, Style s) const { return px(font_.table()[c], s); }
  double axis(Style s) const { return constant(MathConstant::axisHeight, s); }
  double ruleThickness(double t) const { return std::max(t, 1.0); }

  quint32 glyphOf(const MathNode& n) const;
  Box glyphBox(quint32 glyph, Style s, QRgb color) const;
  Box atom(const MathNode& n, Style s, QRgb color);
  Box largeOperator(quint32 glyph, Style s, QRgb color) const;
  Box scripts(Box nucleus, bool isChar, const MathNode& n, Style s, QRgb color);
  Box limits(Box nucleus, const MathNode& n, Style s, QRgb color);

  Box fraction(const MathNode& n, Style s, QRgb color);
  Box radical(const MathNode& n, Style s, QRgb color);
  Box accent(const MathNode& n, Style s, QRgb color);
  Box leftRight(const MathNode& n, Style s, QRgb color);
  Box array(const MathNode& n, Style s, QRgb color);

  // A delimiter at least `size` tall, centred on the axis; the null delimiter is a small space.
  Box delimiter(char32_t code, double size, Style s, QRgb color) const;
  // The size a delimiter must reach to enclose material of this height and depth.
  double delimiterSize(double height, double depth, Style s) const;
  // The smallest variant of the glyph that reaches `size`, else its assembly, else its largest variant.
  Box stretched(quint32 glyph, double size, bool vertical, Style s, QRgb color) const;
  Box assembly(const GlyphConstruction& c, double size, bool vertical, Style s, QRgb color) const;

  const MathFont& font_;
  double base_;
};

}  // namespace vorlen::tex
