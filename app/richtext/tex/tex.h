#pragma once
// Formulas typeset from LaTeX of the app's subset, in the math font "STIX Math" (text and Chinese in the
// app's font), into boxes that views measure and paint. Results are cached per (LaTeX, size, colour,
// style). UI thread only. See docs/tex.md for the subset.
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

#include "tex_error.h"

class QPainter;

namespace vorlen::tex {

class Rendering;

// Display style sets limits under and over operators and larger operators and fractions.
enum class MathStyle { text, display };

// A typeset formula. Copies share one immutable rendering.
class TexBox {
 public:
  TexBox() = default;

  double width() const;
  double ascent() const;   // above the baseline
  double descent() const;  // below the baseline
  double height() const { return ascent() + descent(); }
  QSizeF size() const { return {width(), height()}; }
  bool isEmpty() const { return !rendering_; }

  // Paints with the box's top left corner at `topLeft` (the baseline lies `ascent()` below it).
  void paint(QPainter& painter, QPointF topLeft) const;
  // The formula on a transparent image with `margin` pixels around it (logical pixels).
  QImage toImage(double margin = 0, double devicePixelRatio = 1) const;

 private:
  friend class TexTypesetter;
  explicit TexBox(std::shared_ptr<const Rendering> r) : rendering_(std::move(r)) {}
  std::shared_ptr<const Rendering> rendering_;
};

class TexResult {
 public:
  TexResult(TexBox box) : value_(std::move(box)) {}
  TexResult(TexError error) : value_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<TexBox>(value_); }
  explicit operator bool() const { return ok(); }
  // The box; an empty box for an error.
  const TexBox& box() const;
  // The error; an empty error for a box.
  const TexError& error() const;

 private:
  std::variant<TexBox, TexError> value_;
};

// Sizes outside this range are refused.
inline constexpr double kMaxPixelSize = 1024;

// `pixelSize` is the size of the text style's font in pixels.
TexResult typeset(const QString& latex, double pixelSize, const QColor& color,
                  MathStyle style = MathStyle::text);

// Whether the math font is installed; without it every formula is an error.
bool mathFontAvailable();

// The font families text and Chinese are set in; the application's font until set. Clears the cache.
void setTextFontFamilies(const QStringList& families);
void clearTypesetCache();
int typesetCacheSize();

}  // namespace vorlen::tex
