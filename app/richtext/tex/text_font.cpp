/*
 * Shapes text with Qt's layout engine and turns it into a Box of glyph runs placed around a
 * baseline at y = 0. textBox asks currentTextFamilies for its fonts, so a stored list takes effect
 * from the next box on, while boxes already built keep their runs.
 */
#include "text_font.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <optional>

namespace vorlen::tex {
namespace {

// Text is shaped once at this size, unhinted, and scaled, so fractional sizes keep their proportions.
constexpr int kShapeSize = 100;

std::optional<QStringList>& families() {
  static std::optional<QStringList> f;
  return f;
}

}  // namespace

QStringList currentTextFamilies() {
  if (!families()) return QGuiApplication::font().families();
  return *families();
}

void storeTextFamilies(const QStringList& list) {
  families() = list;
}

Box textBox(const QString& text, double pixelSize, QRgb color) {
  Box box;
  QFont font;
  font.setFamilies(currentTextFamilies());
  font.setPixelSize(kShapeSize);
  font.setHintingPreference(QFont::PreferNoHinting);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    return box;
  }
  line.setLineWidth(1.0e6);
  layout.endLayout();
  // At pixelSize 25 the scale is 0.25, so an advance of 60 at the shaping size becomes a width of
  // 15.
  const double scale = pixelSize / kShapeSize;
  const double baseline = line.y() + line.ascent();
  box.width = line.horizontalAdvance() * scale;
  for (QGlyphRun run : layout.glyphRuns()) {
    QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
      const QPointF p(positions[i].x() * scale, (positions[i].y() - baseline) * scale);
      positions[i] = p;
      const QRectF ink = raw.boundingRect(glyphs[i]);
      if (ink.isEmpty()) continue;
      // Y grows downwards, so ink above the baseline has a negative top and is negated: a top of
      // -70 at scale 0.25 with p.y() at 0 gives a height of 17.5.
      box.height = std::max(box.height, -(ink.top() * scale + p.y()));
      box.depth = std::max(box.depth, ink.bottom() * scale + p.y());
    }
    raw.setPixelSize(pixelSize);
    run.setRawFont(raw);
    run.setPositions(positions);
    box.texts.push_back({0, 0, std::move(run), color});
  }
  return box;
}

}  // namespace vorlen::tex
