#pragma once
// Media source texts of image and video embeds and table image runs (cos://owner/key, http(s) addresses,
// /api/media/ paths, data: images) and the resolvers that turn them into addresses to draw or copy.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "media_record.h"

namespace vorlen::richtext {

using MediaSourceMap = QHash<QString, QString>;

// Each record's key to its trimmed signed address; records without one are left out, later ones win.
MediaSourceMap localMediaSourceMap(const std::vector<MediaRecord>& records);
// The signed address of a cos://owner/key source from the map.
std::optional<QString> localSourceForCosUrl(const QString& source, const MediaSourceMap& map);

// The process-wide base address that /api/media/ paths resolve against; the empty text clears it.
void setMediaBaseUrl(const QString& base);
std::optional<QString> mediaBaseUrl();
// Host suffix of the object-storage provider (a deployment setting) that marks signed media addresses.
void setObjectStorageHostSuffix(const QString& suffix);

// A fetchable address: trimmed http(s) addresses, /api/media/ paths joined to the base; nothing else.
std::optional<QString> resolveMediaUrl(const QString& source);

// What an image view loads: the address, and the cache key of a cached network image (the address's
// "ck" query parameter) when it has one.
struct ImageSource {
  QUrl url;
  QString cacheKey;
  bool operator==(const ImageSource&) const = default;
};
ImageSource imageProviderForUrl(const QString& address);

// The image a table cell draws for an image run: its signed address when the map has one, else the
// source; nothing unless that is an http(s) address or a /api/media/ path.
std::optional<ImageSource> tableCellImageSource(const QString& source, const MediaSourceMap& map);

// Media hosted by the application: cos:// keys, /api/media/ paths and object-storage addresses.
bool isAppMediaSource(const QString& source);

// The bytes of a data:image/... address; nothing on any decoding failure.
std::optional<QByteArray> decodeDataImageUri(const QString& text);

struct EmbedMediaContext;

// The resolvers an editor surface builds over its media records.
class EmbedMediaResolver {
 public:
  static EmbedMediaResolver create(std::vector<MediaRecord> records,
                                   std::optional<QString> base = std::nullopt, bool hideAppMedia = false);
  // The resolver of a read-only surface: its records, no base, application media hidden.
  static EmbedMediaResolver fromContext(const EmbedMediaContext& context);

  // A displayable address; the empty text means nothing is shown.
  QString display(const QString& source) const;
  // The address written into copied HTML.
  std::optional<QString> copy(const QString& source) const;
  std::optional<ImageSource> imageProvider(const QString& source) const;

  const MediaSourceMap& sourceMap() const { return map_; }

 private:
  QString plainDisplay(const QString& source) const;

  MediaSourceMap map_;
  bool hideAppMedia_ = false;
};

// The media context of a surface: its records and whether copies leave author to-dos out.
struct EmbedMediaContext {
  std::vector<MediaRecord> media;
  bool omitTodoText = true;

  EmbedMediaContext withMedia(std::vector<MediaRecord> other) const {
    return {std::move(other), omitTodoText};
  }
  // A resolver over the records that hides application media (read-only views never copy it out).
  EmbedMediaResolver resolver() const { return EmbedMediaResolver::fromContext(*this); }
  // Display and copy resolvers of that resolver.
  std::pair<std::function<QString(const QString&)>, std::function<std::optional<QString>(const QString&)>>
  toEmbedResolvers() const;
};

}  // namespace vorlen::richtext
