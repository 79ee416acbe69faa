/*
 * Paints images embedded in rich text straight onto a painter, backed by a cache of loaded
 * pictures. paintedImageEmbedBuilders() supplies builders whose views hold a cache key and a
 * source; the load starts when a view is first painted, not when it is built. Its callback fills
 * the cache and emits arrived(), the cue that a new paint will find the result. The cache is
 * shared by the whole process, so views with equal keys share one load.
 */
#include "flow/canvas/painted_image_embeds.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <optional>

#include "flow/canvas/segment_card_style.h"
#include "json_util.h"
#include "richtext/editors/views/embed_image_source.h"
#include "richtext/media_sources.h"

namespace vorlen::flow_canvas {

using richtext::editor::EmbedContext;
using richtext::editor::EmbedStyle;
using richtext::editors::EmbedImageSource;

namespace {

// Sources loaded or loading: a null image while it loads, or for good when it failed.
struct PictureEntry {
  QImage image;
  bool settled = false;
};

// Entries are not removed here, so a picture stays in memory until the process ends, and a failed
// one is not asked for again.
QHash<QString, PictureEntry>& pictures() {
  static QHash<QString, PictureEntry> shown;
  return shown;
}

// The picture of the source once it is there; the first ask starts its load.
const PictureEntry& pictureOf(const QString& key, const std::optional<EmbedImageSource>& source) {
  QHash<QString, PictureEntry>& all = pictures();
  if (const auto it = all.constFind(key); it != all.constEnd()) return *it;
  // The entry goes in before the load starts, so further paints find it and do not start a second
  // load.
  PictureEntry& entry = all[key];
  if (!source) {
    entry.settled = true;
    return entry;
  }
  // The callback holds the key by value and not the view, which may be gone by the time the
  // picture arrives.
  richtext::editors::loadEmbedImage(*source, &PaintedImageArrivals::instance(),
                                    [key](const QImage& image, const QString&) {
                                      pictures()[key] = PictureEntry{image, true};
                                      emit PaintedImageArrivals::instance().arrived();
                                    });
  // Looked up afresh, because the callback writes to the hash and QHash does not keep references
  // valid across insertions.
  return pictures()[key];
}

class PaintedImageView : public richtext::editor::EmbedView {
 public:
  PaintedImageView(QString key, std::optional<EmbedImageSource> source)
      : key_(std::move(key)), source_(std::move(source)) {}

  // The size does not depend on the picture, so an arrival needs a repaint but no new layout. An
  // available width of 0 means unknown and gives the full width.
  QSizeF size(const EmbedStyle&, qreal availableWidth) override {
    const qreal width = availableWidth > 0 ? std::min<qreal>(card_style::kStemPictureWidth, availableWidth)
                                           : card_style::kStemPictureWidth;
    return {width, card_style::kStemPictureHeight};
  }

  void paint(QPainter& painter, const QRectF& rect, const EmbedStyle& style) override {
    const PictureEntry& entry = pictureOf(key_, source_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(rect, card_style::kStemPictureRadius, card_style::kStemPictureRadius);
    if (entry.image.isNull()) {
      // Loading, or a picture that cannot be shown: a plain tile, never text.
      painter.fillPath(box, style.colors.muted);
    } else {
      // The picture is fitted whole, at the left edge and centred vertically. In a box of 200 by
      // 100, an image of 400 by 100 becomes 200 by 50 and starts 25 below the top.
      const QSizeF fitted = QSizeF(entry.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
      const QRectF target(rect.left(), rect.top() + (rect.height() - fitted.height()) / 2, fitted.width(),
                          fitted.height());
      painter.setClipPath(box);
      painter.drawImage(target, entry.image);
    }
    painter.restore();
  }

 private:
  QString key_;
  std::optional<EmbedImageSource> source_;
};

// Key "image": the embed's source through the records.
class StemImageBuilder : public richtext::editor::EmbedBuilder {
 public:
  explicit StemImageBuilder(richtext::MediaSourceMap media) : media_(std::move(media)) {}
  QString key() const override { return QStringLiteral("image"); }
  std::unique_ptr<richtext::editor::EmbedView> build(const EmbedContext& context) const override {
    const QString source =
        context.node.data.is_string() ? toQString(context.node.data.get<std::string>()) : QString();
    // The local source is the cache key, so two addresses that map to the same local file share
    // one picture. Without a mapping the source itself is the key.
    const QString local = richtext::localSourceForCosUrl(source, media_).value_or(source);
    return std::make_unique<PaintedImageView>(local,
                                              richtext::editors::resolveEmbedImageSource(source, media_));
  }

 private:
  richtext::MediaSourceMap media_;
};

// Keyed by an image record: its signed address.
class StemRecordImageBuilder : public richtext::editor::EmbedBuilder {
 public:
  explicit StemRecordImageBuilder(richtext::MediaRecord record) : record_(std::move(record)) {}
  QString key() const override { return record_.stringUuidKey; }
  std::unique_ptr<richtext::editor::EmbedView> build(const EmbedContext&) const override {
    // The address is the cache key here, not the record's own key, so a record that comes with a
    // new address loads anew.
    const QString address = record_.stringUrl.value_or(QString()).trimmed();
    return std::make_unique<PaintedImageView>(address, richtext::editors::resolveEmbedImageSource(address));
  }

 private:
  richtext::MediaRecord record_;
};

}  // namespace

// Never deleted, so a load that ends late still finds its receiver.
PaintedImageArrivals& PaintedImageArrivals::instance() {
  static PaintedImageArrivals* arrivals = new PaintedImageArrivals;
  return *arrivals;
}

// The general "image" builder comes first, then one for each image record with a key. Three
// records, of which one is no image and one has an empty key, give two builders.
richtext::editor::EmbedBuilders paintedImageEmbedBuilders(const std::vector<richtext::MediaRecord>& media) {
  richtext::editor::EmbedBuilders out{
      std::make_shared<StemImageBuilder>(richtext::localMediaSourceMap(media))};
  for (const richtext::MediaRecord& record : media) {
    if (record.contentType == QLatin1String("image") && !record.stringUuidKey.isEmpty())
      out.push_back(std::make_shared<StemRecordImageBuilder>(record));
  }
  return out;
}

}  // namespace vorlen::flow_canvas
