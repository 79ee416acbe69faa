#pragma once
// Where a full-page image comes from, in the only forms it may take: an http(s) address, a "/api/media/"
// path against the media address, a cos:// key through the local media map (to one of those), or an
// inline "data:image/" text of bounded size. Never a local file.
//
// Network images are fetched through one replaceable fetch: the app's network image loader plugs in
// there (tests too); until then a small bounded fetch of our own serves.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "richtext/media_sources.h"

namespace vorlen::richtext::editors {

// Inline images larger than this (decoded) are refused; so are network answers, and images of more pixels.
inline constexpr qint64 kEmbedImageByteLimit = qint64(32) << 20;
inline constexpr qint64 kEmbedImagePixelLimit = 40'000'000;

struct EmbedImageSource {
  std::optional<QByteArray> bytes;
  std::optional<ImageSource> network;
  bool operator==(const EmbedImageSource&) const = default;
};

// The source the text names, or none when it takes none of the safe forms.
std::optional<EmbedImageSource> resolveEmbedImageSource(const QString& source,
                                                        const MediaSourceMap& localMedia = {});

// Called once: with the image, or with a null image and what went wrong.
using ImageDelivery = std::function<void(const QImage& image, const QString& error)>;
using NetworkImageFetch =
    std::function<void(const ImageSource& source, QObject* context, ImageDelivery delivery)>;

// Replaces the network fetch for the process; an empty function restores the built-in one.
void setNetworkImageFetch(NetworkImageFetch fetch);

// Loads the image and delivers it on this thread, only while `context` lives. Decoding runs off the UI
// thread; an address that is not http(s) is refused without a request.
void loadEmbedImage(const EmbedImageSource& source, QObject* context, ImageDelivery delivery);

// The image of the bytes when they decode within the pixel bound; a null image otherwise.
QImage decodeEmbedImage(const QByteArray& bytes, qint64 maxPixels = kEmbedImagePixelLimit);

}  // namespace vorlen::richtext::editors
