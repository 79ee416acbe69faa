#pragma once
// Whether the bytes of a picked file are a picture, judged as cheaply as its size allows.
#include <QByteArray>

namespace vorlen::media {

// Pictures up to this many pixels are decoded whole to prove them; larger ones (a decompression bomb
// among them) are judged by their header alone, as the pages that draw pictures refuse them anyway.
inline constexpr qint64 kFullyCheckedImagePixels = 16 * 1024 * 1024;

// False for no bytes, for bytes no image type claims and for a decodable type that fails to decode
// (a text named ".png", a PNG cut short). A type this build cannot decode (WebP without its plugin)
// counts by its header's magic.
bool readsAsImage(const QByteArray& bytes);

}  // namespace vorlen::media
