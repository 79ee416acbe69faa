#pragma once
// The math font "STIX Math", found by its family name: glyphs of characters, their metrics in design
// units, its MATH table, and raw fonts at the pixel sizes formulas are painted in.
#include <QHash>
#include <QRawFont>
#include <memory>
#include <unordered_map>

#include "math_table.h"

namespace vorlen::tex {

inline constexpr const char* kMathFontFamily = "STIX Math";

// Ink extents and advance of one glyph, in design units, y up.
struct GlyphMetrics {
  double advance = 0;
  double left = 0, right = 0;  // ink, from the glyph origin
  double height = 0;           // ink above the baseline
  double depth = 0;            // ink below the baseline
  double italic = 0;           // italic correction
  std::optional<double> topAccent;
};

class MathFont {
 public:
  // The process's math font; nothing when "STIX Math" is not installed. UI thread only.
  static const MathFont* instance();

  // 0 when the font has no glyph for the character.
  quint32 glyphFor(char32_t code) const;
  const GlyphMetrics& metrics(quint32 glyph) const;
  const MathTable& table() const { return table_; }
  double unitsPerEm() const { return unitsPerEm_; }
  // The font at a pixel size, for painting.
  QRawFont atPixelSize(double pixelSize) const;

 private:
  explicit MathFont(QRawFont font);

  QRawFont design_;  // at one pixel per design unit, unhinted
  MathTable table_;
  double unitsPerEm_ = 1000;
  mutable QHash<char32_t, quint32> glyphs_;
  mutable std::unordered_map<quint32, GlyphMetrics> metrics_;  // references stay valid
  mutable QHash<qint64, QRawFont> sized_;
};

}  // namespace vorlen::tex
