#pragma once
// The icon fonts the app draws its icons from, as packaged: the Material icons, the Material Design
// icons and the component kit's line icons. A glyph is drawn square in a colour at a size, centred on
// the font's own square; the fonts are taken into the app when it is built.
#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace vorlen::views {

enum class IconFont { material, materialDesign, line };

// A glyph of one of the fonts by the font's own code point.
struct FontGlyph {
  IconFont font = IconFont::line;
  char32_t codePoint = 0;
  bool operator==(const FontGlyph&) const = default;
};

inline constexpr FontGlyph materialGlyph(char32_t codePoint) {
  return {IconFont::material, codePoint};
}
inline constexpr FontGlyph materialDesignGlyph(char32_t codePoint) {
  return {IconFont::materialDesign, codePoint};
}
inline constexpr FontGlyph lineGlyph(char32_t codePoint) {
  return {IconFont::line, codePoint};
}

// Whether the font is there and draws something at the glyph's code point.
bool fontHoldsGlyph(const FontGlyph& glyph);

// Fills the glyph's outline in the colour, the font's square fitted into `box`.
void paintFontGlyph(QPainter& painter, const QRectF& box, const FontGlyph& glyph, const QColor& color);

// The glyph on a transparent square of `size` points.
QPixmap fontGlyphPixmap(const FontGlyph& glyph, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace vorlen::views
