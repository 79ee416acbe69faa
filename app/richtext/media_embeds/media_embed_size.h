#pragma once
// The display size of image and video embeds: stored on the embed as the attribute "style" with the text
// "width: W; height: H;" (whole numbers), read back in the two ways the views read it.
#include <QHash>
#include <QSizeF>
#include <QString>
#include <optional>

#include "runtime/json.h"

namespace vorlen::richtext::media_embeds {

struct MediaSize {
  std::optional<double> width;
  std::optional<double> height;
  bool isEmpty() const { return !width && !height; }
  bool operator==(const MediaSize&) const = default;
};

// The declarations of a CSS-like text: split at ";", each part at ":" and kept only with exactly two
// parts, both trimmed; a later key wins.
QHash<QString, QString> styleDeclarations(const QString& style);

// The size of a stored image embed: its "width" and "height" attributes, then the "width" and "height"
// of its "style", each a plain number ("320px" leaves the value unset).
MediaSize imageEmbedSize(const Json& attributes);
// The size of an embed drawn from a media record: only the "style", whose values may carry "px".
MediaSize recordImageSize(const Json& attributes);

// "width: W; height: H;" with both rounded to whole numbers.
QString mediaSizeStyleText(double width, double height);

// The box of an image shown at the size: both given → that box; one given → the other by the image's
// aspect; none → the image's own size. Never wider than the available width (the aspect kept).
QSizeF containedImageBox(const MediaSize& size, QSizeF natural, double availableWidth);

}  // namespace vorlen::richtext::media_embeds
