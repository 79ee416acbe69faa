/*
 * Draws icon font glyphs as filled vector paths rather than as text. Each font is loaded on first
 * use and each outline is taken from it once at a fixed size, then kept; painting scales that
 * outline to the box asked for. The pixmap function paints through the same path, and a glyph that
 * cannot be found draws nothing.
 */
#include "frame/views/icon_fonts.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <array>
#include <optional>

namespace vorlen::views {

namespace {

// Outlines are taken at this size and scaled to the box.
constexpr qreal kOutlineSize = 100.0;

struct LoadedFont {
  QRawFont raw;
  qreal square = 0;                                          // ascent + descent at kOutlineSize
  QHash<char32_t, std::pair<QPainterPath, qreal>> outlines;  // outline and advance by code point
};

const char* resourceOf(IconFont font) {
  switch (font) {
    case IconFont::material:
      return ":/icon-fonts/material-icons.ttf";
    case IconFont::materialDesign:
      return ":/icon-fonts/material-design-icons.ttf";
    case IconFont::line:
      return ":/icon-fonts/line-icons.ttf";
  }
  return "";
}

LoadedFont& loaded(IconFont font) {
  // Read once per process, on first use, on the UI thread.
  static std::array<std::optional<LoadedFont>, 3> fonts;
  // The enum's value is the index, so it must stay below the array's size.
  std::optional<LoadedFont>& slot = fonts[size_t(font)];
  if (!slot) {
    // Filled before the file is read: if loading fails, the invalid font stays in the slot and is
    // not tried again.
    slot.emplace();
    QFile file(QString::fromLatin1(resourceOf(font)));
    if (file.open(QIODevice::ReadOnly)) {
      slot->raw = QRawFont(file.readAll(), kOutlineSize, QFont::PreferNoHinting);
      if (slot->raw.isValid()) slot->square = slot->raw.ascent() + slot->raw.descent();
    }
  }
  return *slot;
}

// Null when the font did not load or the glyph has no outline. The pointer leads into the font's
// hash, so use it before another glyph of that font is looked up, as an insertion may move the
// entries.
const std::pair<QPainterPath, qreal>* outlineOf(const FontGlyph& glyph) {
  LoadedFont& font = loaded(glyph.font);
  if (!font.raw.isValid()) return nullptr;
  auto found = font.outlines.find(glyph.codePoint);
  if (found == font.outlines.end()) {
    const QString text = QString::fromUcs4(&glyph.codePoint, 1);
    const QList<quint32> indexes = font.raw.glyphIndexesForString(text);
    std::pair<QPainterPath, qreal> outline;
    // Index 0 is a font's "missing glyph" picture, so it counts as not found. The empty outline is
    // stored all the same, which spares the next lookup.
    if (indexes.size() == 1 && indexes.first() != 0) {
      outline.first = font.raw.pathForGlyph(indexes.first());
      const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(indexes);
      outline.second = advances.isEmpty() ? font.square : advances.first().x();
    }
    found = font.outlines.insert(glyph.codePoint, outline);
  }
  return found->first.isEmpty() ? nullptr : &found.value();
}

}  // namespace

bool fontHoldsGlyph(const FontGlyph& glyph) {
  return outlineOf(glyph) != nullptr;
}

void paintFontGlyph(QPainter& painter, const QRectF& box, const FontGlyph& glyph, const QColor& color) {
  const auto* outline = outlineOf(glyph);
  if (!outline) return;
  const LoadedFont& font = loaded(glyph.font);
  const qreal side = std::min(box.width(), box.height());
  // With a side of 24 and a square of 120 the scale is 0.2; an advance of 100 is then 20 wide and
  // starts 10 left of the centre.
  const qreal scale = side / font.square;
  // The font's square (its advance by its height) centred in the box, the baseline at its ascent.
  const qreal left = box.center().x() - outline->second * scale / 2;
  const qreal top = box.center().y() - side / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The outline's origin lies on the baseline, hence the shift down by the scaled ascent.
  painter.translate(left, top + font.raw.ascent() * scale);
  painter.scale(scale, scale);
  painter.fillPath(outline->first, color);
  painter.restore();
}

QPixmap fontGlyphPixmap(const FontGlyph& glyph, int size, const QColor& color, qreal devicePixelRatio) {
  // Size 16 at ratio 2 makes 32 by 32 device pixels, while the painter below still works in 16 by
  // 16 logical units.
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap's content is undefined, so it is cleared first; a glyph not found leaves it fully
  // transparent.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paintFontGlyph(painter, QRectF(0, 0, size, size), glyph, color);
  return pixmap;
}

}  // namespace vorlen::views
