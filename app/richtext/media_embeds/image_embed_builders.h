#pragma once
// The builders of images and videos in rich text: stored "image" embeds through a surface's resolver,
// the embeds of a question's media records (an image or a video per record, keyed by its key), and
// video blocks. A tap on an image opens its options (media_dialogs.h) over the operations of
// media_operations.h.
#include <QString>
#include <functional>
#include <optional>

#include "media_record.h"
#include "media_sources.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::richtext::media_embeds {

using ImageProviderResolver = std::function<std::optional<ImageSource>(const QString& source)>;

// Key "image". The resolver turns a source into a network image; onRemoved gets the source of an image
// whose last copy the user removed.
class ImageEmbedBuilder : public editor::EmbedBuilder {
 public:
  ImageEmbedBuilder(ImageProviderResolver resolver, std::function<void(const QString& source)> onRemoved);
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  ImageProviderResolver resolver_;
  std::function<void(const QString&)> onRemoved_;
};

// Keyed by a media record's key: the record's address as the image; onRemoved gets the record's key.
class LocalMediaImageEmbedBuilder : public editor::EmbedBuilder {
 public:
  LocalMediaImageEmbedBuilder(MediaRecord record, std::function<void(const QString& key)> onRemoved);
  QString key() const override { return record_.stringUuidKey; }
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  MediaRecord record_;
  std::function<void(const QString&)> onRemoved_;
};

// Keyed by a media record's key: the video block of its address, or "视频地址不可用" without one.
class LocalMediaVideoEmbedBuilder : public editor::EmbedBuilder {
 public:
  LocalMediaVideoEmbedBuilder(std::optional<qint64> spectrumId, MediaRecord record);
  QString key() const override { return record_.stringUuidKey; }
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  std::optional<qint64> spectrumId_;
  MediaRecord record_;
};

// Key "video": every video as a 16:9 block of the resolved source.
class VideoBlockEmbedBuilder : public editor::EmbedBuilder {
 public:
  explicit VideoBlockEmbedBuilder(std::function<QString(const QString& source)> resolver);
  QString key() const override;
  std::unique_ptr<editor::EmbedView> build(const editor::EmbedContext& context) const override;
  QString plainText(const editor::EmbedNode& node) const override;

 private:
  std::function<QString(const QString&)> resolver_;
};

// The source an image embed draws: a "data:" address reduced to its Base64 payload.
QString imageEmbedSourceOf(const editor::EmbedNode& node);

}  // namespace vorlen::richtext::media_embeds
