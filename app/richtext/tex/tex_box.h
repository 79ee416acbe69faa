#pragma once
// Laid-out material: glyphs of the math font, runs of the text font and rules, placed relative to a
// box's baseline origin (x to the right, y downwards), and the painting form they end in.
#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QRectF>
#include <optional>
#include <vector>

class QPainter;

namespace vorlen::tex {

struct GlyphItem {
  double x = 0, y = 0;
  quint32 glyph = 0;
  double pixelSize = 0;
  QRgb color = 0;
};

struct TextItem {
  double x = 0, y = 0;
  QGlyphRun run;  // positions relative to the item's origin
  QRgb color = 0;
};

struct RuleItem {
  QRectF rect;
  QRgb color = 0;
};

struct Box {
  double width = 0;
  double height = 0;  // above the baseline
  double depth = 0;   // below the baseline
  std::vector<GlyphItem> glyphs;
  std::vector<TextItem> texts;
  std::vector<RuleItem> rules;
  // Set when the box is one character: what scripts and accents attach by.
  bool singleChar = false;
  double italic = 0;
  std::optional<double> topAccent;  // from the box's origin

  // Adds the other box's material moved by (dx, dy); sizes are the caller's.
  void place(const Box& other, double dx, double dy);
  void addRule(const QRectF& rect, QRgb color) { rules.push_back({rect, color}); }
  // Moves the content down by dy (up when negative), keeping the extents in step.
  void shiftDown(double dy);
};

// A box ready to paint: glyphs grouped into runs per size and colour.
class Rendering {
 public:
  explicit Rendering(const Box& box);

  double width() const { return width_; }
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  // The top left corner of the box at `topLeft`. On raster devices without rotation the formula is drawn
  // once into an image at the device's scale and that image is painted from then on.
  void paint(QPainter& painter, QPointF topLeft) const;

 private:
  void paintVectors(QPainter& painter, QPointF topLeft) const;
  const QImage& imageAt(double scale) const;

  double width_, ascent_, descent_;
  QRectF ink_;  // what the glyphs and rules cover, from the top left corner; may reach outside the box
  std::vector<std::pair<QGlyphRun, QColor>> runs_;
  std::vector<std::pair<QRectF, QColor>> rules_;
  mutable QImage image_;
  mutable double imageScale_ = 0;
  mutable QPoint imageOrigin_;  // of the image, in device pixels from the box's origin
};

}  // namespace vorlen::tex
