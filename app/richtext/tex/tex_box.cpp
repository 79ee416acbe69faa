/*
 * Joins laid-out material into boxes and turns a finished box into something a painter can draw.
 * Building a Rendering moves everything from the baseline origin to the top left corner, groups
 * glyphs into runs and gathers the ink rectangle. Painting then either reuses an image sized by
 * that rectangle or draws the runs and rules directly; the image, its scale and its origin change
 * together inside const methods.
 */
#include "tex_box.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <map>

#include "math_font.h"

namespace vorlen::tex {

void Box::place(const Box& other, double dx, double dy) {
  for (GlyphItem g : other.glyphs) {
    g.x += dx;
    g.y += dy;
    glyphs.push_back(g);
  }
  for (TextItem t : other.texts) {
    t.x += dx;
    t.y += dy;
    texts.push_back(std::move(t));
  }
  for (RuleItem r : other.rules) {
    r.rect.translate(dx, dy);
    rules.push_back(r);
  }
}

// What height loses depth gains, so the total stays: height 10 and depth 2 moved by 3 become 7 and
// 5.
void Box::shiftDown(double dy) {
  for (auto& g : glyphs) g.y += dy;
  for (auto& t : texts) t.y += dy;
  for (auto& r : rules) r.rect.translate(0, dy);
  height -= dy;
  depth += dy;
}

Rendering::Rendering(const Box& box) : width_(box.width), ascent_(box.height), descent_(box.depth) {
  const MathFont* font = MathFont::instance();
  // One run per size and colour keeps painting to a few calls.
  std::map<std::pair<qint64, QRgb>, std::pair<QList<quint32>, QList<QPointF>>> groups;
  for (const auto& g : box.glyphs) {
    // Sizes are keyed in 64ths of a pixel, so nearly equal doubles share a run: 12.5 becomes 800
    // and is divided back below.
    auto& [indexes, positions] = groups[{qRound64(g.pixelSize * 64), g.color}];
    indexes.push_back(g.glyph);
    positions.push_back({g.x, g.y + ascent_});
    if (font) {
      const GlyphMetrics& m = font->metrics(g.glyph);
      const double k = g.pixelSize / font->unitsPerEm();
      ink_ |= QRectF(g.x + m.left * k, g.y + ascent_ - m.height * k, (m.right - m.left) * k,
                     (m.height + m.depth) * k);
    }
  }
  for (auto& [key, group] : groups) {
    if (!font) break;
    QGlyphRun run;
    run.setRawFont(font->atPixelSize(double(key.first) / 64));
    run.setGlyphIndexes(group.first);
    run.setPositions(group.second);
    runs_.emplace_back(std::move(run), QColor::fromRgba(key.second));
  }
  for (const auto& t : box.texts) {
    QGlyphRun run = t.run;
    QList<QPointF> positions = run.positions();
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    for (qsizetype i = 0; i < positions.size(); ++i) {
      // The item's offset goes into the positions themselves, so paintVectors can draw all runs
      // from one point.
      positions[i] += QPointF(t.x, t.y + ascent_);
      ink_ |= raw.boundingRect(glyphs[i]).translated(positions[i]);
    }
    run.setPositions(positions);
    runs_.emplace_back(std::move(run), QColor::fromRgba(t.color));
  }
  for (const auto& r : box.rules) {
    rules_.emplace_back(r.rect.translated(0, ascent_), QColor::fromRgba(r.color));
    ink_ |= rules_.back().first;
  }
  ink_.adjust(-1, -1, 1, 1);  // antialiased edges
}

namespace {
// Formulas larger than this are painted directly, not kept as images.
constexpr double kMaxImagePixels = 1 << 20;
}  // namespace

void Rendering::paint(QPainter& painter, QPointF topLeft) const {
  // An image fits only an even, unmirrored scale; anything rotated, sheared or stretched is drawn
  // as vectors.
  const QTransform t = painter.deviceTransform();
  const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
  const double scale = t.m11();
  if (raster && t.type() <= QTransform::TxScale && scale > 0 && qFuzzyCompare(scale, t.m22())) {
    if (const QImage& image = imageAt(scale); !image.isNull()) {
      // The box's origin goes to a whole device pixel, where the image was drawn for.
      const QPointF origin = t.map(topLeft);
      const QPointF device(std::round(origin.x()) + imageOrigin_.x(),
                           std::round(origin.y()) + imageOrigin_.y());
      // Undoes the transform, since drawImage applies it again: scale 2, offset 10 and device x 14
      // give 2, which maps back to 14.
      painter.drawImage(QPointF((device.x() - t.dx()) / scale, (device.y() - t.dy()) / scale), image);
      return;
    }
  }
  paintVectors(painter, topLeft);
}

const QImage& Rendering::imageAt(double scale) const {
  if (imageScale_ == scale) return image_;
  // Recorded before the size check, so a refused size is remembered as a null image and not
  // measured again at the same scale.
  imageScale_ = scale;
  image_ = QImage();
  // Both corners lie inside a QRect, so the image has one pixel row and column beyond the
  // rounded-up edges.
  const QRect device(QPoint(int(std::floor(ink_.left() * scale)), int(std::floor(ink_.top() * scale))),
                     QPoint(int(std::ceil(ink_.right() * scale)), int(std::ceil(ink_.bottom() * scale))));
  if (double(device.width()) * device.height() > kMaxImagePixels || device.isEmpty()) return image_;
  imageOrigin_ = device.topLeft();
  image_ = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(scale);
  image_.fill(Qt::transparent);
  QPainter p(&image_);
  p.setRenderHint(QPainter::Antialiasing);
  paintVectors(p, -QPointF(imageOrigin_) / scale);
  return image_;
}

void Rendering::paintVectors(QPainter& painter, QPointF topLeft) const {
  const QPen pen = painter.pen();
  for (const auto& [run, color] : runs_) {
    painter.setPen(color);
    painter.drawGlyphRun(topLeft, run);
  }
  for (const auto& [rect, color] : rules_) painter.fillRect(rect.translated(topLeft), color);
  painter.setPen(pen);
}

}  // namespace vorlen::tex
