#pragma once
// The pending uploads the node editor tests hand to an edit session or to the pending-media store, and the
// image an imported document brings.
#include <QByteArray>

#include "media/pending_media_upload.h"

namespace vorlen::test {

// A 1 × 1 PNG as an imported document carries it.
inline constexpr char kOnePixelPng[] =
    "data:image/"
    "png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// A picked file of spectrum 1 in one of the node's fields, with bytes to send.
inline media::PendingMediaUpload nodeUpload(const QString& embedUuid, const Uuid& node,
                                            DeltaType deltaType = DeltaType::problemContent) {
  media::PendingMediaUpload upload;
  upload.embedUuid = embedUuid;
  upload.node = node;
  upload.spectrumId = 1;
  upload.deltaType = deltaType;
  upload.bytes = QByteArray("x");
  return upload;
}

}  // namespace vorlen::test
