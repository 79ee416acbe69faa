#pragma once
// A saved body stores its media as cos:// image and video embeds, also those whose upload still waits:
// until it is sent, such an embed is drawn from the upload's local bytes like a fresh insertion.
#include <functional>
#include <vector>

#include "media/pending_media_upload.h"
#include "richtext/editor/embed_builder.h"

namespace vorlen::richtext::builders {

// The builders with their "image" and "video" builders drawing sources whose key is a pending upload's
// through that upload's view; other sources go to the builders as they were.
richtext::editor::EmbedBuilders withPendingMediaSources(
    richtext::editor::EmbedBuilders builders, const std::vector<media::PendingMediaUpload>& pending,
    std::function<void(const QString& embedUuid)> onRemove);

}  // namespace vorlen::richtext::builders
