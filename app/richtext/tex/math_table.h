#pragma once
// The OpenType MATH table of a math font, read from its bytes: the layout constants, italic corrections,
// top accent attachments and the size variants and assemblies of stretchy glyphs. Values are in design
// units. A table that is truncated or malformed reads as far as it is sound; the rest stays empty.
#include <QByteArray>
#include <QHash>
#include <array>
#include <cstdint>
#include <vector>

namespace vorlen::tex {

// The constants in the order the table stores them (after the four leading 16-bit ones).
enum class MathConstant {
  mathLeading,
  axisHeight,
  accentBaseHeight,
  flattenedAccentBaseHeight,
  subscriptShiftDown,
  subscriptTopMax,
  subscriptBaselineDropMin,
  superscriptShiftUp,
  superscriptShiftUpCramped,
  superscriptBottomMin,
  superscriptBaselineDropMax,
  subSuperscriptGapMin,
  superscriptBottomMaxWithSubscript,
  spaceAfterScript,
  upperLimitGapMin,
  upperLimitBaselineRiseMin,
  lowerLimitGapMin,
  lowerLimitBaselineDropMin,
  stackTopShiftUp,
  stackTopDisplayStyleShiftUp,
  stackBottomShiftDown,
  stackBottomDisplayStyleShiftDown,
  stackGapMin,
  stackDisplayStyleGapMin,
  stretchStackTopShiftUp,
  stretchStackBottomShiftDown,
  stretchStackGapAboveMin,
  stretchStackGapBelowMin,
  fractionNumeratorShiftUp,
  fractionNumeratorDisplayStyleShiftUp,
  fractionDenominatorShiftDown,
  fractionDenominatorDisplayStyleShiftDown,
  fractionNumeratorGapMin,
  fractionNumDisplayStyleGapMin,
  fractionRuleThickness,
  fractionDenominatorGapMin,
  fractionDenomDisplayStyleGapMin,
  skewedFractionHorizontalGap,
  skewedFractionVerticalGap,
  overbarVerticalGap,
  overbarRuleThickness,
  overbarExtraAscender,
  underbarVerticalGap,
  underbarRuleThickness,
  underbarExtraDescender,
  radicalVerticalGap,
  radicalDisplayStyleVerticalGap,
  radicalRuleThickness,
  radicalExtraAscender,
  radicalKernBeforeDegree,
  radicalKernAfterDegree,
  count
};

struct GlyphVariant {
  quint32 glyph = 0;
  int advance = 0;  // height (vertical) or width (horizontal) in design units
};

struct GlyphPart {
  quint32 glyph = 0;
  int startConnector = 0;
  int endConnector = 0;
  int fullAdvance = 0;
  bool extender = false;
};

// Bottom to top (vertical) or left to right (horizontal), as the font lists them.
struct GlyphConstruction {
  std::vector<GlyphVariant> variants;
  std::vector<GlyphPart> assembly;
};

struct MathTable {
  bool valid = false;
  int scriptPercentScaleDown = 70;
  int scriptScriptPercentScaleDown = 50;
  int delimitedSubFormulaMinHeight = 0;
  int displayOperatorMinHeight = 0;
  int radicalDegreeBottomRaisePercent = 60;
  std::array<int, size_t(MathConstant::count)> constants{};
  QHash<quint32, int> italicsCorrection;
  QHash<quint32, int> topAccentAttachment;
  int minConnectorOverlap = 0;
  QHash<quint32, GlyphConstruction> vertical;
  QHash<quint32, GlyphConstruction> horizontal;

  int operator[](MathConstant c) const { return constants[size_t(c)]; }

  static MathTable read(const QByteArray& bytes);
};

}  // namespace vorlen::tex
