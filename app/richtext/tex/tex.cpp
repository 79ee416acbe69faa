/*
 * Typesets LaTeX into a paintable box and caches the outcome. typeset() checks the size, looks the
 * request up by key, and on a miss has TexTypesetter parse the source, lay it out and wrap the box
 * in a Rendering. Parse errors are cached like successes, so a bad formula is not parsed again
 * while its entry lasts. The cache is shared by the whole process and has no lock.
 */
#include "tex.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "math_font.h"
#include "math_layout.h"
#include "tex_box.h"
#include "tex_parser.h"
#include "text_font.h"

namespace vorlen::tex {

namespace {

// Each entry may hold a painted image of its formula.
constexpr size_t kCacheCapacity = 2048;

struct Key {
  QString latex;
  qint64 size;  // 1/64 pixel
  QRgb color;
  bool display;
  bool operator==(const Key&) const = default;
};

// Must hash no field that equality ignores, or equal keys could miss each other.
size_t qHash(const Key& k, size_t seed = 0) {
  return qHashMulti(seed, k.latex, k.size, k.color, k.display);
}

// Least recently used results are dropped first, an eighth of the entries at a time.
class Cache {
 public:
  const TexResult* find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->used = ++clock_;
    // Points into the hash, so it is good only until the cache next changes; typeset() copies the
    // result at once.
    return &it->result;
  }
  TexResult insert(Key key, TexResult result) {
    // Making room first keeps the cache at 2048 entries or fewer. A full cache loses 256 in one
    // go, so the scan is not repeated on each insertion.
    if (size_t(entries_.size()) >= kCacheCapacity) dropOldest(kCacheCapacity / 8);
    entries_.insert(std::move(key), {result, ++clock_});
    return result;
  }
  void clear() { entries_.clear(); }
  int size() const { return int(entries_.size()); }

 private:
  struct Entry {
    TexResult result;
    quint64 used;
  };
  void dropOldest(size_t count) {
    std::vector<quint64> stamps;
    stamps.reserve(size_t(entries_.size()));
    for (const Entry& e : entries_) stamps.push_back(e.used);
    // Partial ordering is enough to find the count-th oldest stamp. The clock advances on every
    // use, so stamps are distinct and the limit removes exactly `count` entries.
    std::nth_element(stamps.begin(), stamps.begin() + qsizetype(count - 1), stamps.end());
    const quint64 limit = stamps[count - 1];
    entries_.removeIf([limit](const auto& it) { return it.value().used <= limit; });
  }

  QHash<Key, Entry> entries_;
  quint64 clock_ = 0;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

class TexTypesetter {
 public:
  static TexResult run(const QString& latex, double pixelSize, QRgb color, bool display) {
    const MathFont* font = MathFont::instance();
    if (!font) return TexError{{}, QStringLiteral("the math font STIX Math is not installed"), -1};
    auto parsed = parseLatex(latex);
    if (auto* error = std::get_if<TexError>(&parsed)) return *error;
    MathLayout layout(*font, pixelSize);
    const Box box = layout.list(std::get<MathList>(parsed), Style{display ? 0 : 1, false}, color);
    return TexBox(std::make_shared<const Rendering>(box));
  }
};

double TexBox::width() const {
  // A box without a rendering measures 0 and paints nothing.
  return rendering_ ? rendering_->width() : 0;
}
double TexBox::ascent() const {
  return rendering_ ? rendering_->ascent() : 0;
}
double TexBox::descent() const {
  return rendering_ ? rendering_->descent() : 0;
}

void TexBox::paint(QPainter& painter, QPointF topLeft) const {
  if (rendering_) rendering_->paint(painter, topLeft);
}

QImage TexBox::toImage(double margin, double devicePixelRatio) const {
  const QSizeF logical(width() + 2 * margin, height() + 2 * margin);
  // Rounds up so that a fractional edge is not cut off: 10.2 units at ratio 2 need 21 pixels. The
  // minimum of 1 keeps the image valid for an empty box.
  const QSize pixels(std::max(1, int(std::ceil(logical.width() * devicePixelRatio))),
                     std::max(1, int(std::ceil(logical.height() * devicePixelRatio))));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter is created, so painting uses logical units and the margin needs no
  // scaling.
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter, {margin, margin});
  return image;
}

const TexBox& TexResult::box() const {
  // A static fallback lets the accessor return a reference even when the result holds an error.
  static const TexBox empty;
  const auto* b = std::get_if<TexBox>(&value_);
  return b ? *b : empty;
}

const TexError& TexResult::error() const {
  static const TexError none;
  const auto* e = std::get_if<TexError>(&value_);
  return e ? *e : none;
}

TexResult typeset(const QString& latex, double pixelSize, const QColor& color, MathStyle style) {
  // NaN fails both comparisons, so it needs the finite check.
  if (!std::isfinite(pixelSize) || pixelSize <= 0 || pixelSize > kMaxPixelSize)
    return TexError{{}, QStringLiteral("the size must be above 0 and at most 1024 pixels"), -1};
  Key key{latex, qRound64(pixelSize * 64), color.rgba(), style == MathStyle::display};
  if (const TexResult* hit = cache().find(key)) return *hit;
  // Lays out at the exact size although the key is rounded: 20.0 and 20.001 both give 1280, and
  // whichever comes first serves both.
  TexResult result = TexTypesetter::run(latex, pixelSize, key.color, key.display);
  return cache().insert(std::move(key), std::move(result));
}

bool mathFontAvailable() {
  return MathFont::instance() != nullptr;
}

void setTextFontFamilies(const QStringList& families) {
  storeTextFamilies(families);
  // Cached formulas may contain text set in the previous families, so they are dropped after the
  // new ones are stored.
  clearTypesetCache();
}

void clearTypesetCache() {
  cache().clear();
}
int typesetCacheSize() {
  return cache().size();
}

}  // namespace vorlen::tex
