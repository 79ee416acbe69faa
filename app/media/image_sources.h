#pragma once
// Where the image of a table cell comes from: a pending upload's bytes, a local source of its medium,
// inline data, a resolver of the surface, or a network address; and the text that stands in when none
// of them gives an image.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "media/pending_media_upload.h"
#include "richtext/media_sources.h"
#include "richtext/table_embed.h"

class QWidget;

namespace vorlen::media {

enum class TableEmbedImageRenderState { ready, waitingForCos, unavailable, loadFailed };
QString textForm(TableEmbedImageRenderState state);

// An image to draw: bytes in memory, or an address for the network image loader.
struct ImageToDraw {
  std::optional<QByteArray> bytes;
  std::optional<richtext::ImageSource> network;
  static ImageToDraw inMemory(QByteArray data) { return {std::move(data), std::nullopt}; }
  static ImageToDraw fromNetwork(const QString& address) {
    return {std::nullopt, richtext::imageProviderForUrl(address)};
  }
  bool operator==(const ImageToDraw&) const = default;
};

// A surface's own way to an image for a source text (the screen it is shown on, the source); none when
// it has none.
using CellImageResolver = std::function<std::optional<ImageToDraw>(QWidget* screen, const QString& source)>;

struct ResolvedCellImage {
  std::optional<QString> label;
  std::optional<ImageToDraw> image;
  TableEmbedImageRenderState state = TableEmbedImageRenderState::unavailable;
  bool operator==(const ResolvedCellImage&) const = default;
};

// The first rule that applies: pending image bytes, the medium's local source, then the cell's data
// address or source (inline data, the resolver, a cos:// key's local source, an http(s) address).
ResolvedCellImage resolveImageEmbedSource(QWidget* screen, const CellImageResolver& resolver,
                                          const std::optional<PendingMediaUpload>& pending,
                                          const richtext::TableImageRun& cell,
                                          const richtext::MediaSourceMap& localSources);

QString imagePlaceholderText(const richtext::TableImageRun& cell,
                             TableEmbedImageRenderState state = TableEmbedImageRenderState::unavailable,
                             const std::optional<QString>& label = std::nullopt);

}  // namespace vorlen::media
