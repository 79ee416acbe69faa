/*
 * Finds the math font once and answers glyph, metrics and sizing queries from caches filled on
 * first use. The constructor scales the font to one pixel per design unit, so metrics() reads
 * design units straight off the glyph outlines. The const lookups write to mutable caches without
 * a lock, so calls must stay on one thread.
 */
#include "math_font.h"

#include <QFont>
#include <QPainterPath>

namespace vorlen::tex {

const MathFont* MathFont::instance() {
  static const std::unique_ptr<MathFont> font = []() -> std::unique_ptr<MathFont> {
    QFont request(QString::fromLatin1(kMathFontFamily));
    request.setHintingPreference(QFont::PreferNoHinting);
    request.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(request);
    // The platform may answer with a substitute family, so the name is compared too. A null
    // outcome stays in the static, and later calls do not search again.
    if (!raw.isValid() || raw.familyName() != QLatin1String(kMathFontFamily)) return nullptr;
    auto f = std::unique_ptr<MathFont>(new MathFont(raw));
    if (!f->table_.valid) return nullptr;
    return f;
  }();
  return font.get();
}

MathFont::MathFont(QRawFont font) : design_(std::move(font)) {
  unitsPerEm_ = design_.unitsPerEm();
  design_.setPixelSize(unitsPerEm_);
  table_ = MathTable::read(design_.fontTable("MATH"));
}

quint32 MathFont::glyphFor(char32_t code) const {
  auto it = glyphs_.constFind(code);
  if (it != glyphs_.cend()) return *it;
  const QString text = QString::fromUcs4(&code, 1);
  quint32 glyphs[2] = {0, 0};
  int count = 2;
  quint32 glyph = 0;
  // A character above U+FFFF is two UTF-16 units but must yield one glyph.
  if (design_.glyphIndexesForChars(text.constData(), int(text.size()), glyphs, &count) && count == 1)
    glyph = glyphs[0];
  glyphs_.insert(code, glyph);
  return glyph;
}

const GlyphMetrics& MathFont::metrics(quint32 glyph) const {
  if (auto it = metrics_.find(glyph); it != metrics_.end()) return it->second;
  GlyphMetrics m;
  const QList<QPointF> advances = design_.advancesForGlyphIndexes({glyph}, QRawFont::UseDesignMetrics);
  if (!advances.isEmpty()) m.advance = advances.front().x();
  const QRectF ink = design_.pathForGlyph(glyph).boundingRect();
  // Outline y grows downward: ink from -700 to 200 gives height 700 and depth 200. Ink wholly
  // above the baseline gives a negative depth.
  if (!ink.isNull()) {
    m.left = ink.left();
    m.right = ink.right();
    m.height = -ink.top();
    m.depth = ink.bottom();
  }
  // Fonts that give no italic correction for a glyph get its ink's overhang past the advance.
  if (auto i = table_.italicsCorrection.constFind(glyph); i != table_.italicsCorrection.cend())
    m.italic = *i;
  else
    m.italic = std::max(0.0, m.right - m.advance);
  if (auto a = table_.topAccentAttachment.constFind(glyph); a != table_.topAccentAttachment.cend())
    m.topAccent = *a;
  return metrics_.emplace(glyph, m).first->second;
}

QRawFont MathFont::atPixelSize(double pixelSize) const {
  // Sizes 12.0 and 12.004 both give key 768 and share the font made first.
  const qint64 key = qRound64(pixelSize * 64);
  if (auto it = sized_.constFind(key); it != sized_.cend()) return *it;
  QRawFont f = design_;
  f.setPixelSize(pixelSize);
  sized_.insert(key, f);
  return f;
}

}  // namespace vorlen::tex
